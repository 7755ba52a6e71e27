#include "platform/core/registry_text.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/core/last_line.h"

namespace harbix::os {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr CStringView UNNAMED_VALUE = u"@";
constexpr CStringView BLANKS = u" \t";
constexpr std::string_view BLANK_BYTES = " \t";

/// The control characters of ASCII, those below the blank and DEL, have no place in a line of
/// text, but for the tab.
constexpr char FIRST_PRINTABLE = ' ';
constexpr char DELETE = '\x7F';

/// The characters that are written as "%" and two hexadecimal digits. Those of a name would turn
/// its line into a comment, a heading or the unnamed value, and control characters would make the
/// file unreadable. Blanks are escaped only at either end, where reading trims them away, but
/// their escapes mean a blank anywhere.
constexpr CStringView ESCAPED_IN_TEXTS = u"%=";
constexpr CStringView ESCAPED_IN_NAMES = u"%=;#[@";
constexpr size_t ESCAPE_LENGTH = 3;

bool IsControl(char16_t c) {
  return (c < FIRST_PRINTABLE && c != u'\t') || c == DELETE;
}

CString GetEscape(char16_t c) {
  return Format("%{:02X}", static_cast<unsigned>(c));
}

CString Escape(CStringView text, CStringView escaped) {
  const size_t first = text.find_first_not_of(BLANKS);
  const size_t last = text.find_last_not_of(BLANKS);
  CString result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool at_an_end = i < first || i > last;  // Also when the text is all blanks.
    const bool escape = escaped.find(c) != CStringView::npos || IsControl(c) ||
                        (at_an_end && BLANKS.find(c) != CStringView::npos);
    if (escape) {
      result += GetEscape(c);
    } else {
      result += c;
    }
  }
  return result;
}

/// The character that an escape at the front of `text` stands for. A "%" that starts no escape
/// that writing makes stands for itself.
std::optional<char16_t> ReadEscape(CStringView text, CStringView escaped) {
  if (text.size() < ESCAPE_LENGTH || text.front() != u'%') return std::nullopt;
  const CString digits = ToUpper(text.substr(1, ESCAPE_LENGTH - 1));
  const auto hex = [](char16_t c) -> int {
    if (IsDigit(c)) return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  const int high = hex(digits[0]);
  const int low = hex(digits[1]);
  if (high < 0 || low < 0) return std::nullopt;
  const auto c = static_cast<char16_t>(high * 16 + low);
  const bool written =
      escaped.find(c) != CStringView::npos || IsControl(c) || BLANKS.find(c) != CStringView::npos;
  if (!written) return std::nullopt;
  return c;
}

CString Unescape(CStringView text, CStringView escaped) {
  CString result;
  result.reserve(text.size());
  while (!text.empty()) {
    const std::optional<char16_t> c = ReadEscape(text, escaped);
    result += c.value_or(text.front());
    text.remove_prefix(c ? ESCAPE_LENGTH : 1);
  }
  return result;
}

template <typename View>
View Trim(View text, View characters) {
  const size_t first = text.find_first_not_of(characters);
  if (first == View::npos) return {};
  return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

CStringView TrimKey(CStringView key) {
  return Trim(key, CStringView(u"\\"));
}

CString ToComparable(CStringView key) {
  return ToLower(TrimKey(key));
}

bool IsBelow(const CString& key, const CString& parent) {
  return key.size() > parent.size() && key.starts_with(parent) && key[parent.size()] == u'\\';
}

// The structure of a line lies in ASCII characters, which no other character's UTF-8 bytes hold,
// so a line is classified before it is decoded.

bool IsBlankOrComment(std::string_view line) {
  line = Trim(line, BLANK_BYTES);
  return line.empty() || line.starts_with(';') || line.starts_with('#');
}

bool IsHeading(std::string_view line) {
  line = Trim(line, BLANK_BYTES);
  return line.starts_with('[') && line.ends_with(']');
}

/// Blanks around the name and around the text do not count, as people write "Name = text".
bool IsValue(std::string_view line) {
  if (IsBlankOrComment(line) || Trim(line, BLANK_BYTES).starts_with('[')) return false;
  const size_t equals = line.find('=');
  return equals != std::string_view::npos && !Trim(line.substr(0, equals), BLANK_BYTES).empty();
}

std::optional<char> FindControl(std::string_view line) {
  const auto* found = std::ranges::find_if(line, [](char c) { return IsControl(c); });
  if (found == line.end()) return std::nullopt;
  return *found;
}

CString ParseHeading(std::string_view line) {
  const CString text = FromCodePage(Trim(line, BLANK_BYTES));
  return ToComparable(Unescape(CStringView(text).substr(1, text.size() - 2), ESCAPED_IN_TEXTS));
}

RegistryValue ParseValue(std::string_view line) {
  const size_t equals = line.find('=');
  const CString name = FromCodePage(Trim(line.substr(0, equals), BLANK_BYTES));
  return {name == UNNAMED_VALUE ? CString() : Unescape(name, ESCAPED_IN_NAMES),
          Unescape(FromCodePage(Trim(line.substr(equals + 1), BLANK_BYTES)), ESCAPED_IN_TEXTS)};
}

std::string FormatValue(const RegistryValue& value) {
  const CString name =
      value.name.empty() ? CString(UNNAMED_VALUE) : Escape(value.name, ESCAPED_IN_NAMES);
  return ToCodePage(name + u'=' + Escape(value.text, ESCAPED_IN_TEXTS));
}

}  // namespace

CRegistryText::CRegistryText(std::string contents) : text_(std::move(contents)) {
  Normalise();
  // Counted first, so that the lines take no more room than they need.
  size_t count = 0;
  Classify([&count](size_t, size_t, Kind) { ++count; });
  lines_.reserve(count);
  Classify([this](size_t begin, size_t size, Kind kind) {
    lines_.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(size), kind});
  });
}

/// Editors of other systems may have left a byte-order mark and carriage returns. The text is
/// mended where it lies, so that a large file is not held twice.
void CRegistryText::Normalise() {
  if (text_.size() > std::numeric_limits<uint32_t>::max() - 1) throw CMemoryException();
  const size_t size = text_.size();
  size_t read = text_.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
  size_t end = 0;
  while (read < size) {
    const size_t stop = std::min(text_.find('\n', read), size);
    size_t length = stop - read;
    if (length > 0 && text_[read + length - 1] == '\r') --length;
    std::char_traits<char>::move(text_.data() + end, text_.data() + read, length);
    end += length;
    read = stop + 1;
    // Only where nothing was dropped before can a last line without its line feed fill the text.
    if (end == text_.size()) text_ += '\n';
    text_[end++] = '\n';
  }
  text_.resize(end);
}

void CRegistryText::Classify(const std::function<void(size_t, size_t, Kind)>& add) {
  bool below_heading = false;
  damaged_line_.reset();
  control_character_.reset();
  std::optional<std::pair<size_t, size_t>> others;  // Where a run of other lines starts and ends.
  size_t number = 1;
  for (size_t begin = 0; begin < text_.size(); ++number) {
    const size_t end = text_.find('\n', begin);
    const std::string_view line(text_.data() + begin, end - begin);

    Kind kind = Kind::Other;
    const std::optional<char> control = FindControl(line);
    if (!control && IsHeading(line)) {
      kind = Kind::Heading;
      below_heading = true;
    } else if (!control && below_heading && IsValue(line)) {
      kind = Kind::Value;
    } else if (!damaged_line_ && (control || !IsBlankOrComment(line))) {
      damaged_line_ = number;
      control_character_ = control;
    }

    // Runs of comments and blank lines share one entry.
    if (kind == Kind::Other) {
      others = {others ? others->first : begin, end};
    } else {
      if (others) add(others->first, others->second - others->first, Kind::Other);
      others.reset();
      add(begin, line.size(), kind);
    }
    begin = end + 1;
  }
  if (others) add(others->first, others->second - others->first, Kind::Other);
}

CRegistryText::Line CRegistryText::AddText(std::string_view text, Kind kind) {
  if (text_.size() + text.size() + 1 > std::numeric_limits<uint32_t>::max()) {
    throw CMemoryException();
  }
  const Line line{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(text.size()), kind};
  text_.append(text);
  text_ += '\n';
  return line;
}

std::string CRegistryText::GetContents() const {
  std::string contents;
  contents.reserve(text_.size());
  for (const Line& line : lines_) contents.append(GetText(line)) += '\n';
  return contents;
}

void CRegistryText::VisitWithKeys(
    const std::function<void(size_t index, const CString& key)>& visit) const {
  CString key;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::Heading) key = ParseHeading(GetText(lines_[i]));
    visit(i, key);
  }
}

bool CRegistryText::VisitValues(CStringView key,
                                const std::function<void(const RegistryValue&)>& visit) const {
  const CString wanted = ToComparable(key);
  bool exists = false;
  VisitWithKeys([&](size_t index, const CString& line_key) {
    const Line& line = lines_[index];
    if (line.kind == Kind::Heading) exists |= line_key == wanted || IsBelow(line_key, wanted);
    if (line.kind == Kind::Value && line_key == wanted) visit(ParseValue(GetText(line)));
  });
  return exists;
}

std::optional<RegistryValues> CRegistryText::Read(CStringView key) const {
  const CString wanted = ToComparable(key);
  CLastLines<CString> last_lines;
  const bool exists = VisitValues(
      key, [&](const RegistryValue& value) { last_lines.Take(wanted, value.name, value.text); });
  if (!exists) return std::nullopt;
  // The last line's text, in the place of the first.
  RegistryValues values;
  last_lines.VisitCountingInFirstOrder(
      [&](const CString&, const CString& name, const CString& text) {
        values.push_back({name, text});
      });
  return values;
}

void CRegistryText::VisitLines(const std::function<void(const RegistryLine&)>& visit) const {
  size_t number = 1;
  VisitWithKeys([&](size_t index, const CString& key) {
    const Line& line = lines_[index];
    const std::string_view text = GetText(line);
    const size_t this_number = number;
    number += line.kind == Kind::Other ? std::ranges::count(text, '\n') + 1 : 1;
    if (line.kind == Kind::Other) return;
    RegistryLine visited{
        .number = this_number, .text = FromCodePage(Trim(text, BLANK_BYTES)), .key = key};
    if (line.kind == Kind::Value) {
      RegistryValue value = ParseValue(text);
      visited.name = std::move(value.name);
      visited.value = std::move(value.text);
    }
    visit(visited);
  });
}

bool CRegistryText::IsSameKey(CStringView key, CStringView other) {
  return ToComparable(key) == ToComparable(other);
}

void CRegistryText::Write(CStringView key, const RegistryValues& values) {
  const CString wanted = ToComparable(key);
  std::unordered_map<CString, size_t> positions;
  for (size_t i = 0; i < values.size(); ++i) positions.insert_or_assign(values[i].name, i);
  // A value that the file reads as given already keeps its lines as their writer made them: their
  // blanks, their escapes, and any earlier line of the same name.
  std::vector<bool> unchanged(values.size());
  for (const RegistryValue& value : Read(key).value_or(RegistryValues{})) {
    const auto position = positions.find(value.name);
    if (position != positions.end()) {
      unchanged[position->second] = values[position->second].text == value.text;
    }
  }

  // Lines that a value had already take its new text, each of them.
  std::vector<std::optional<Line>> written(values.size());
  std::optional<size_t> end;
  VisitWithKeys([&](size_t index, const CString& line_key) {
    Line& line = lines_[index];
    if (line.kind == Kind::Other || line_key != wanted) return;
    end = index + 1;
    if (line.kind != Kind::Value) return;
    const auto position = positions.find(ParseValue(GetText(line)).name);
    if (position == positions.end() || unchanged[position->second]) return;
    std::optional<Line>& text = written[position->second];
    if (!text) text = AddText(FormatValue(values[position->second]), Kind::Value);
    line = *text;
  });

  std::vector<Line> added;
  if (!end) {
    if (!lines_.empty() && !GetText(lines_.back()).empty() &&
        !GetText(lines_.back()).ends_with('\n')) {
      added.push_back(AddText("", Kind::Other));
    }
    added.push_back(
        AddText(ToCodePage(u'[' + Escape(TrimKey(key), ESCAPED_IN_TEXTS) + u']'), Kind::Heading));
    end = lines_.size();
  }
  for (size_t i = 0; i < values.size(); ++i) {
    if (!written[i] && !unchanged[i] && positions.at(values[i].name) == i) {
      added.push_back(AddText(FormatValue(values[i]), Kind::Value));
    }
  }
  lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(*end), added.begin(), added.end());
}

void CRegistryText::Clear(CStringView key) {
  const CString wanted = ToComparable(key);
  std::vector<bool> dropped(lines_.size());
  VisitWithKeys([&](size_t index, const CString& line_key) {
    const Kind kind = lines_[index].kind;
    dropped[index] = kind != Kind::Other &&
                     (IsBelow(line_key, wanted) || (kind == Kind::Value && line_key == wanted));
  });
  size_t index = 0;
  std::erase_if(lines_, [&](const Line&) { return dropped[index++]; });
}

void CRegistryText::Delete(CStringView key) {
  Clear(key);
  const CString wanted = ToComparable(key);
  std::vector<bool> dropped(lines_.size());
  VisitWithKeys([&](size_t index, const CString& line_key) {
    dropped[index] = lines_[index].kind == Kind::Heading && line_key == wanted;
  });
  size_t index = 0;
  std::erase_if(lines_, [&](const Line&) { return dropped[index++]; });
}

}  // namespace harbix::os
