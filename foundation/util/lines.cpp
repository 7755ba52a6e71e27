#include "foundation/util/lines.h"

#include <algorithm>

namespace harbix {

CString TakeLine(MutableBytes& bytes) {
  const auto line_end = std::ranges::find_if(bytes, IsLineEndByte);
  if (line_end == bytes.end()) return {};

  CString line(bytes.begin(), line_end);
  const auto next_line = std::find_if_not(line_end, bytes.end(), IsLineEndByte);
  bytes = MutableBytes(bytes.begin(), std::copy(next_line, bytes.end(), bytes.begin()));
  return line;
}

CString TakeTextLine(CString& text) {
  CString line = text.substr(0, text.find(u'\n'));
  text.erase(0, line.size() + 1);
  return line;
}

std::optional<CString> ReadTextLine(const LineReader& reader) {
  constexpr size_t MAX_LINE_LENGTH = 1023;
  CString buffer(MAX_LINE_LENGTH, u'\0');
  const auto length = reader(buffer);
  if (!length) return std::nullopt;
  return buffer.substr(0, *length);
}

}  // namespace harbix
