#include "engine/session/reply_reading.h"

#include <algorithm>

namespace harbix {
namespace {

constexpr size_t CODE_DIGITS = 3;
constexpr CStringView LINE_BREAKS = u"\r\n";

}  // namespace

std::optional<int> ParseReplyCode(CStringView line) {
  const CStringView code = line.substr(0, CODE_DIGITS);
  if (line.size() <= CODE_DIGITS || !std::ranges::all_of(code, IsDigit)) return std::nullopt;
  return ScanInt32(code);
}

CStringView GetLastLine(CStringView text) {
  // Where nothing is found, npos + 1 is the start of the text.
  text = text.substr(0, text.find_last_not_of(LINE_BREAKS) + 1);
  return text.substr(text.find_last_of(LINE_BREAKS) + 1);
}

}  // namespace harbix
