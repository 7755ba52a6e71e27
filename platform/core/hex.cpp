#include "platform/core/hex.h"

namespace harbix {
namespace {

constexpr CStringView DIGITS = u"0123456789abcdef";

}  // namespace

CString ToHex(Bytes bytes) {
  CString text;
  for (const uint8_t byte : bytes) {
    text += DIGITS[byte / DIGITS.size()];
    text += DIGITS[byte % DIGITS.size()];
  }
  return text;
}

std::optional<std::vector<uint8_t>> FromHex(CStringView text) {
  const CString lower = ToLower(text);
  if (lower.size() % 2 != 0 || lower.find_first_not_of(DIGITS) != CString::npos) {
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < lower.size(); i += 2) {
    bytes.push_back(DIGITS.find(lower[i]) * DIGITS.size() + DIGITS.find(lower[i + 1]));
  }
  return bytes;
}

}  // namespace harbix
