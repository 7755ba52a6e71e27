#pragma once

// The names under which a map, or the registry, holds the two halves of an address rule: "Ip" or
// "Mask" and the rule's number in four digits.

#include <optional>

#include "platform/core/format.h"

namespace harbix {

inline CString GetRuleAddressName(size_t index) {
  return Format("Ip{:04}", index);
}

inline CString GetRuleMaskName(size_t index) {
  return Format("Mask{:04}", index);
}

/// The half of a rule that a value's name stands for.
struct RuleValueName {
  size_t number = 0;
  bool mask = false;
};

/// Nothing for a name that is no rule's, such as "ip0000" or "Ip12".
std::optional<RuleValueName> ParseRuleValueName(CStringView name);

}  // namespace harbix
