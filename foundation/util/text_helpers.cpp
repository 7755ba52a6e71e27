#include "foundation/util/text_helpers.h"

#include <algorithm>

namespace harbix {

void DropFront(CStringView& text, size_t count) {
  text.remove_prefix(std::min(count, text.size()));
}

std::optional<size_t> TrimLeftSet(CString& text, CStringView set) {
  text.erase(0, text.find_first_not_of(set));
  const size_t next = text.find_first_of(set);
  if (next == CString::npos) return std::nullopt;
  return next;
}

void RemoveWhiteSpace(CString& text) {
  std::erase_if(text, IsSpace);
}

CString RemoveLineBreaks(CStringView text) {
  constexpr CStringView LINE_BREAK = u"\r\n";
  CString result;
  for (size_t end = 0; (end = text.find(LINE_BREAK)) != CStringView::npos;) {
    result += text.substr(0, end);
    text.remove_prefix(end + LINE_BREAK.size());
  }
  result += text;
  return result;
}

CString TextAfterLast(CStringView text, char16_t character) {
  const size_t last = text.rfind(character);
  return CString(last == CStringView::npos ? text : text.substr(last + 1));
}

CString AbbreviatePath(CStringView text, size_t max_length, CStringView separator) {
  constexpr CStringView ELLIPSIS = u"...";
  if (text.size() <= max_length) return CString(text);

  while (text.size() > max_length) {
    const size_t next = text.find(separator, 1);
    DropFront(text, std::max(next == CStringView::npos ? 0 : next, ELLIPSIS.size()));
  }
  return CString(ELLIPSIS).append(text);
}

}  // namespace harbix
