#pragma once

// One-way storage of passwords: scrypt with a random salt. Any thread may call these.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// Proves that somebody knows a password without holding it. It carries its own cost, so that
/// stored verifiers stay good when the cost for new ones is raised.
struct PasswordVerifier {
  uint8_t log2_cost = 0;
  uint8_t block_size = 0;
  uint8_t parallelism = 0;
  std::array<uint8_t, 16> salt{};
  std::array<uint8_t, 32> digest{};

  bool operator==(const PasswordVerifier&) const = default;
};

/// Throws `CMemoryException` when the digest cannot be computed.
PasswordVerifier MakeVerifier(CStringView password);

/// Compares in constant time. A verifier whose cost is zero or absurd matches nothing.
bool MatchesVerifier(const PasswordVerifier& verifier, CStringView password);

/// Whether a check against the verifier can be made: its cost is neither zero nor absurd, and
/// scrypt accepts its parameters, so that a check really costs what they say.
bool IsCheckable(const PasswordVerifier& verifier);

/// A verifier that no password matches, at the cost of `model`, or of a new verifier when `model`
/// cannot be checked. A check against it costs what a wrong password costs.
PasswordVerifier MakeDecoyVerifier(const PasswordVerifier& model = {});

/// The form for a setting: "$scrypt$<log2 cost>$<block size>$<parallelism>$<salt>$<digest>", the
/// last two in hexadecimal.
CString FormatVerifier(const PasswordVerifier& verifier);
std::optional<PasswordVerifier> ParseVerifier(CStringView text);

/// Whether a setting holds a verifier's text, sound or damaged, and not the password itself.
bool IsVerifierText(CStringView stored);

/// Checks against a setting that holds a verifier's text or, from an older installation, the
/// password itself. A damaged verifier matches nothing.
bool MatchesStoredPassword(CStringView stored, CStringView password);

}  // namespace harbix
