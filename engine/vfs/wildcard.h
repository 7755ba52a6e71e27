#pragma once

// Shell patterns: "*", "?", "[a-z]", "[![:digit:]]", and "\" to escape. Patterns come from clients,
// so the time is bounded by the product of the two lengths and nothing recurses. Any thread.

#include <cstdint>

#include "platform/core/text.h"

namespace harbix {

enum WildcardFlag : uint32_t {
  FNM_PATHNAME = 0x1,     ///< No wildcard matches a "\" of the name.
  FNM_NOESCAPE = 0x2,     ///< A "\" of the pattern is an ordinary character.
  FNM_PERIOD = 0x4,       ///< With `FNM_PATHNAME`: no wildcard matches a "." behind a "\".
  FNM_LEADING_DIR = 0x8,  ///< The pattern may end where the name goes on with "\".
  FNM_CASEFOLD = 0x10,    ///< The case of ASCII letters does not matter.
};

/// Wildcards match neither a "\" nor a leading period.
bool WildcardMatch(CStringView pattern, CStringView name, bool case_sensitive);

/// The same under a choice of `WildcardFlag` bits. With `guard_period`, a leading period must be
/// written out in the pattern.
bool WildcardMatchInternal(CStringView pattern, CStringView name, bool guard_period,
                           uint32_t flags);

}  // namespace harbix
