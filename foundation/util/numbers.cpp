#include "foundation/util/numbers.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "platform/core/format.h"

namespace harbix {
namespace {

constexpr uint64_t KIBIBYTE = 1024;
constexpr uint64_t MEBIBYTE = 1024 * KIBIBYTE;
constexpr size_t DIGITS_PER_THOUSAND = 3;

CString WithTwoDecimals(uint64_t bytes, uint64_t unit) {
  return Format("{:.2f}", static_cast<float>(bytes) / static_cast<float>(unit));
}

}  // namespace

std::optional<int64_t> ParseDecimal64(CStringView text) {
  if (!std::ranges::all_of(text, IsDigit)) return std::nullopt;
  const std::string digits = ToCodePage(text);
  int64_t value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec != std::errc()) return std::nullopt;
  return value;
}

int32_t ExtractNumber(CStringView text) {
  CString digits;
  std::ranges::copy_if(text, std::back_inserter(digits), IsDigit);
  return ScanInt32(digits).value_or(0);
}

CString GroupDigits(CStringView text, size_t group_size) {
  CString result(text);
  for (size_t end = text.size(); group_size > 0 && end > group_size; end -= group_size) {
    result.insert(end - group_size, 1, u',');
  }
  return result;
}

CString GroupThousands(CStringView text) {
  return GroupDigits(text, DIGITS_PER_THOUSAND);
}

CString FormatMegabytes(uint64_t bytes, bool with_fraction) {
  if (!with_fraction) return GroupThousands(Format("{}", bytes / MEBIBYTE));
  const CString plain = WithTwoDecimals(bytes, MEBIBYTE);
  const size_t point = plain.find(u'.');
  return GroupThousands(plain.substr(0, point)) + plain.substr(point);
}

CString FormatKilobytes(uint64_t bytes) {
  return GroupThousands(Format("{}", bytes / KIBIBYTE + 1));
}

CString FormatByteCount(uint64_t bytes, bool with_units) {
  if (!with_units) {
    return bytes < MEBIBYTE ? FormatKilobytes(bytes)
                            : FormatMegabytes(bytes, /*with_fraction=*/false);
  }
  if (bytes < KIBIBYTE) return Format("{}B", bytes);
  if (bytes < MEBIBYTE) return WithTwoDecimals(bytes, KIBIBYTE) + u'K';
  return WithTwoDecimals(bytes, MEBIBYTE) + u'M';
}

}  // namespace harbix
