#include "foundation/util/ipv4.h"

#include <algorithm>

#include <fmt/format.h>

#include "foundation/util/numbers.h"
#include "foundation/util/path.h"

namespace harbix {
namespace {

constexpr int BITS_PER_PART = 8;
constexpr int64_t MAX_PART = 255;

}  // namespace

std::optional<uint32_t> ParseIPv4(CStringView text) {
  if (!LooksLikeIPv4(text)) return std::nullopt;
  const CStringList parts = SplitString(text, u'.');
  if (parts.size() != IPV4_PARTS) return std::nullopt;

  uint32_t address = 0;
  for (const CString& part : parts) {
    const auto value = ParseDecimal64(part);
    if (!value || *value > MAX_PART) return std::nullopt;
    address = address << BITS_PER_PART | static_cast<uint32_t>(*value);
  }
  return address;
}

bool LooksLikeIPv4(CStringView text) {
  return std::ranges::count(text, u'.') == IPV4_PARTS - 1 &&
         std::ranges::all_of(text, [](char16_t c) { return IsDigit(c) || c == u'.'; });
}

bool AddressMatchesText(CStringView address, CStringView rule_address, CStringView mask) {
  const auto address_value = ParseIPv4(address);
  const auto rule_value = ParseIPv4(rule_address);
  const auto mask_value = ParseIPv4(mask);
  return address_value && rule_value && mask_value &&
         AddressMatches(*address_value, *rule_value, *mask_value);
}

bool MatchesAllRules(uint32_t address, std::span<const MaskedAddress> rules) {
  return std::ranges::all_of(rules, [&](const MaskedAddress& rule) {
    return AddressMatches(address, rule.address, rule.mask);
  });
}

std::optional<std::string_view> FormatIPv4(std::span<const uint8_t, IPV4_PARTS> address,
                                           std::span<char> buffer) {
  const std::string text = fmt::format("{}", fmt::join(address, "."));
  if (text.size() >= buffer.size()) return std::nullopt;
  std::copy_n(text.c_str(), text.size() + 1, buffer.begin());
  return std::string_view(buffer.data(), text.size());
}

std::optional<std::string_view> FormatAddress(int family, Bytes address, std::span<char> buffer) {
  if (family != ADDRESS_FAMILY_IPV4 || address.size() < IPV4_PARTS) return std::nullopt;
  return FormatIPv4(address.first<IPV4_PARTS>(), buffer);
}

}  // namespace harbix
