/*
 * Turns the arguments of PORT, EPRT, MDTM, PBSZ and OPTS MODE Z into values, and addresses and
 * times into reply text. A parser answers `nullopt` for text it refuses and sends no reply itself,
 * so the choice of reply code stays with the caller. The helpers pass views into the text they
 * were given, so that text must outlive the fields cut from it.
 */
#include "engine/session/arguments.h"

#include <algorithm>
#include <limits>

#include "foundation/util/ipv4.h"
#include "foundation/util/numbers.h"
#include "platform/core/format.h"

namespace harbix {
namespace {

constexpr size_t PORT_FIELD_COUNT = 6;
constexpr size_t EPRT_FIELD_COUNT = 3;
constexpr size_t MDTM_DIGITS = 14;
constexpr int DEFAULT_COMPRESSION_LEVEL = 7;
constexpr int MAX_COMPRESSION_LEVEL = 9;

/// Empty fields count, so there is always one more than there are delimiters.
std::vector<CStringView> SplitFields(CStringView text, char16_t delimiter) {
  std::vector<CStringView> fields;
  for (size_t end; (end = text.find(delimiter)) != CStringView::npos; text.remove_prefix(end + 1)) {
    fields.push_back(text.substr(0, end));
  }
  fields.push_back(text);
  return fields;
}

CStringView SkipBlanks(CStringView text) {
  // Text of nothing but blanks gives `npos`, which `min` turns into the end of the text, so the
  // result is empty.
  return text.substr(std::min(text.find_first_not_of(u" \t"), text.size()));
}

CStringView StripParentheses(CStringView text) {
  if (const size_t open = text.find(u'('); open != CStringView::npos) text.remove_prefix(open + 1);
  // Without a closing parenthesis `rfind` gives `npos`, and the text keeps its full length.
  return text.substr(0, text.rfind(u')'));
}

bool IsInRange(int64_t value, int64_t low, int64_t high) {
  return value >= low && value <= high;
}

}  // namespace

CString FormatPasvAddress(CStringView address, uint16_t port) {
  CString text = Format("{},{},{}", address, port >> 8, port & 0xFF);
  std::replace(text.begin(), text.end(), u'.', u',');
  return text;
}

std::optional<SocketAddress> ParsePortArgument(CStringView argument) {
  CString text(argument);
  std::erase_if(text, [](char16_t c) { return !IsDigit(c) && c != u','; });
  const std::vector<CStringView> fields = SplitFields(text, u',');
  if (fields.size() != PORT_FIELD_COUNT) return std::nullopt;

  const std::optional<int64_t> high = ScanInt64(fields[4]);
  const std::optional<int64_t> low = ScanInt64(fields[5]);
  if (!high || !low) return std::nullopt;
  // Only the low byte of each number counts, so the port fits in 16 bits: 7 and 208 give 2000.
  return SocketAddress{Format("{}.{}.{}.{}", fields[0], fields[1], fields[2], fields[3]),
                       static_cast<uint16_t>((*high & 0xFF) << 8 | (*low & 0xFF))};
}

std::optional<EprtArgument> ParseEprtArgument(CStringView argument, EmptyFields empty_fields) {
  const CStringView text = SkipBlanks(StripParentheses(argument));
  // The first character is the delimiter, and must be visible ASCII. The test for empty text comes
  // first, as `front` needs a character.
  if (text.empty() || !IsInRange(text.front(), u'!', u'~')) return std::nullopt;

  std::vector<CStringView> fields = SplitFields(text.substr(1), text.front());
  fields.pop_back();  // Whatever follows the last delimiter.
  if (fields.size() != EPRT_FIELD_COUNT) return std::nullopt;
  const CStringView protocol = SkipBlanks(fields[0]);
  const CStringView address = SkipBlanks(fields[1]);
  if (empty_fields == EmptyFields::Refuse && (protocol.empty() || address.empty())) {
    return std::nullopt;
  }

  EprtArgument result;
  if (!protocol.empty()) {
    // A number that cannot be read becomes 0 and fails the range test, here and for the port.
    const int32_t number = ScanInt32(protocol).value_or(0);
    if (!IsInRange(number, 1, 2)) return std::nullopt;
    result.protocol = static_cast<NetworkProtocol>(number);
  }
  // With the protocol left empty, an address still has to look like IPv4. Only protocol 2 lets
  // other forms through.
  if (!address.empty() && result.protocol != NetworkProtocol::IPv6 && !LooksLikeIPv4(address)) {
    return std::nullopt;
  }
  const int32_t port = ScanInt32(fields[2]).value_or(0);
  if (!IsInRange(port, 1, std::numeric_limits<uint16_t>::max())) return std::nullopt;
  result.target = {CString(address), static_cast<uint16_t>(port)};
  return result;
}

CString FormatMdtmTime(CTime time) {
  const CalendarTime utc = time.ToUtc();
  return Format("{:04}{:02}{:02}{:02}{:02}{:02}", utc.year, utc.month, utc.day, utc.hour,
                utc.minute, utc.second);
}

std::optional<CTime> ParseMdtmTime(CStringView text) {
  // "20240131120000.5" leaves 14 digits. With two dots one of them stays behind, and the test for
  // digits refuses it.
  const CStringView digits = text.substr(0, text.rfind(u'.'));
  if (digits.size() != MDTM_DIGITS || !std::ranges::all_of(digits, IsDigit)) return std::nullopt;

  const auto field = [digits](size_t start, size_t size) {
    return ScanInt32(digits.substr(start, size)).value_or(0);
  };
  const CalendarTime utc{field(0, 4), field(4, 2),  field(6, 2),
                         field(8, 2), field(10, 2), field(12, 2)};
  // Hour, minute and second need no lower bound, since plain digits cannot be negative.
  const bool valid = utc.year >= 1970 && IsInRange(utc.month, 1, 12) && IsInRange(utc.day, 1, 31) &&
                     utc.hour <= 23 && utc.minute <= 59 && utc.second <= 59;
  return valid ? std::optional(CTime::FromUtc(utc)) : std::nullopt;
}

std::optional<uint32_t> ParseProtectionBufferSize(CStringView text) {
  const std::optional<int64_t> size = ParseDecimal64(text);
  // Tested before the cast, which would turn 4294967296 into 0.
  if (!size || *size > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(*size);
}

std::optional<int> ParseModeZOptions(CStringView options) {
  int level = DEFAULT_COMPRESSION_LEVEL;
  // Empty options give one empty field, which is skipped, so the default level holds. If LEVEL
  // comes more than once, the last one counts.
  for (const CStringView field : SplitFields(options, u';')) {
    const CStringView pair = SkipBlanks(field);
    if (pair.empty()) continue;

    const CStringView name = pair.substr(0, pair.find(u' '));
    // A name with nothing behind it gets an empty value, as `min` keeps the start within the text.
    const CStringView value = pair.substr(std::min(name.size() + 1, pair.size()));
    if (name != u"LEVEL" || !std::ranges::all_of(value, IsDigit)) return std::nullopt;
    level = ScanInt32(value).value_or(level);
    if (level > MAX_COMPRESSION_LEVEL) return std::nullopt;
  }
  return level;
}

}  // namespace harbix
