#pragma once

// IPv4 addresses in dotted text. As a number, an address has its first part in the most significant
// byte. Any thread may call these.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/core/bytes.h"
#include "platform/core/text.h"

namespace harbix {

inline constexpr size_t IPV4_PARTS = 4;
inline constexpr int ADDRESS_FAMILY_IPV4 = 2;

struct MaskedAddress {
  uint32_t address = 0;
  uint32_t mask = 0;
};

/// Four decimal parts from 0 to 255, and nothing else. A leading zero does not make a part octal.
std::optional<uint32_t> ParseIPv4(CStringView text);

/// Only digits and three dots; the parts may be empty or too large.
bool LooksLikeIPv4(CStringView text);

/// Whether two addresses agree in every bit that `mask` sets.
constexpr bool AddressMatches(uint32_t address, uint32_t rule_address, uint32_t mask) {
  return ((address ^ rule_address) & mask) == 0;
}

/// False also when one of the three is no address.
bool AddressMatchesText(CStringView address, CStringView rule_address, CStringView mask);

bool MatchesAllRules(uint32_t address, std::span<const MaskedAddress> rules);

/// Writes the dotted text and a NUL into `buffer` and returns the text. Nothing, with the buffer
/// untouched, when that does not fit.
std::optional<std::string_view> FormatIPv4(std::span<const uint8_t, IPV4_PARTS> address,
                                           std::span<char> buffer);

/// The same for an address of any family, of which only IPv4 is known.
std::optional<std::string_view> FormatAddress(int family, Bytes address, std::span<char> buffer);

}  // namespace harbix
