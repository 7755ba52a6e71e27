#include "platform/core/registry_text.h"

#include <algorithm>

#include "platform/core/format.h"

namespace harbix::os {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr CStringView UNNAMED_VALUE = u"@";
constexpr CStringView BLANKS = u" \t";

/// The characters that are written as "%" and two hexadecimal digits. Those of a name would turn
/// its line into a comment, a heading or the unnamed value. Blanks are escaped only at either end,
/// where reading trims them away, but their escapes mean a blank anywhere.
constexpr CStringView ESCAPED_IN_TEXTS = u"%=\n\r";
constexpr CStringView ESCAPED_IN_NAMES = u"%=\n\r;#[@";
constexpr CStringView UNESCAPED_IN_TEXTS = u"%=\n\r \t";
constexpr CStringView UNESCAPED_IN_NAMES = u"%=\n\r;#[@ \t";
constexpr size_t ESCAPE_LENGTH = 3;

CString GetEscape(char16_t c) {
  return Format("%{:02X}", static_cast<unsigned>(c));
}

CString Escape(CStringView text, CStringView escaped) {
  const size_t first = text.find_first_not_of(BLANKS);
  const size_t last = text.find_last_not_of(BLANKS);
  CString result;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool at_an_end = i < first || i > last;  // Also when the text is all blanks.
    const bool escape =
        escaped.find(c) != CStringView::npos || (at_an_end && BLANKS.find(c) != CStringView::npos);
    result += escape ? GetEscape(c) : CString(1, c);
  }
  return result;
}

/// A "%" that starts no known escape stands for itself.
CString Unescape(CStringView text, CStringView escaped) {
  CString result;
  while (!text.empty()) {
    const auto* match = std::ranges::find_if(escaped, [text](char16_t c) {
      return text.front() == u'%' && EqualsNoCase(text.substr(0, ESCAPE_LENGTH), GetEscape(c));
    });
    const bool found = match != escaped.end();
    result += found ? *match : text.front();
    text.remove_prefix(found ? ESCAPE_LENGTH : 1);
  }
  return result;
}

CStringView Trim(CStringView text, CStringView characters) {
  const size_t first = text.find_first_not_of(characters);
  if (first == CStringView::npos) return {};
  return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

CStringView TrimKey(CStringView key) {
  return Trim(key, u"\\");
}

CString ToComparable(CStringView key) {
  return ToLower(TrimKey(key));
}

bool IsBelow(const CString& key, const CString& parent) {
  return key.starts_with(parent + u'\\');
}

std::optional<CString> ParseHeading(CStringView line) {
  line = Trim(line, BLANKS);
  if (!line.starts_with(u'[') || !line.ends_with(u']')) return std::nullopt;
  return ToComparable(Unescape(line.substr(1, line.size() - 2), UNESCAPED_IN_TEXTS));
}

bool IsBlankOrComment(CStringView line) {
  line = Trim(line, BLANKS);
  return line.empty() || line.starts_with(u';') || line.starts_with(u'#');
}

/// Blanks around the name and around the text do not count, as people write "Name = text".
std::optional<RegistryValue> ParseValue(CStringView line) {
  if (IsBlankOrComment(line) || Trim(line, BLANKS).starts_with(u'[')) return std::nullopt;
  const size_t equals = line.find(u'=');
  if (equals == CStringView::npos) return std::nullopt;
  const CStringView name = Trim(line.substr(0, equals), BLANKS);
  if (name.empty()) return std::nullopt;

  return RegistryValue{name == UNNAMED_VALUE ? CString() : Unescape(name, UNESCAPED_IN_NAMES),
                       Unescape(Trim(line.substr(equals + 1), BLANKS), UNESCAPED_IN_TEXTS)};
}

CString FormatValue(const RegistryValue& value) {
  const CString name =
      value.name.empty() ? CString(UNNAMED_VALUE) : Escape(value.name, ESCAPED_IN_NAMES);
  return name + u'=' + Escape(value.text, ESCAPED_IN_TEXTS);
}

/// Editors of other systems may have left a byte-order mark and carriage returns.
CStringList SplitIntoLines(std::string_view contents) {
  if (contents.starts_with(BYTE_ORDER_MARK)) contents.remove_prefix(BYTE_ORDER_MARK.size());
  CStringList lines;
  while (!contents.empty()) {
    std::string_view line = contents.substr(0, contents.find('\n'));
    contents.remove_prefix(std::min(line.size() + 1, contents.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(FromCodePage(line));
  }
  return lines;
}

}  // namespace

CRegistryText::CRegistryText(std::string_view contents) {
  std::optional<CString> key;
  for (const CString& text : SplitIntoLines(contents)) {
    if (const auto heading = ParseHeading(text)) {
      key = heading;
      lines_.push_back({text, Kind::Heading, *heading});
    } else if (const auto value = ParseValue(text); value && key) {
      lines_.push_back({text, Kind::Value, *key, *value});
    } else {
      if (!damaged_line_ && !IsBlankOrComment(text)) damaged_line_ = lines_.size() + 1;
      lines_.push_back({text});
    }
  }
}

std::string CRegistryText::GetContents() const {
  std::string contents;
  for (const Line& line : lines_) contents += ToCodePage(line.text) + '\n';
  return contents;
}

std::optional<RegistryValues> CRegistryText::Read(CStringView key) const {
  const CString wanted = ToComparable(key);
  bool exists = false;
  RegistryValues values;
  for (const Line& line : lines_) {
    if (line.kind == Kind::Heading) exists |= line.key == wanted || IsBelow(line.key, wanted);
    if (line.kind != Kind::Value || line.key != wanted) continue;

    const auto earlier = std::ranges::find(values, line.value.name, &RegistryValue::name);
    if (earlier == values.end()) {
      values.push_back(line.value);
    } else {
      *earlier = line.value;
    }
  }
  if (!exists) return std::nullopt;
  return values;
}

std::vector<RegistryLine> CRegistryText::GetLines() const {
  std::vector<RegistryLine> lines;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::Other) continue;
    lines.push_back(
        {.number = i + 1,
         .text = CString(Trim(line.text, BLANKS)),
         .key = line.key,
         .name = line.kind == Kind::Value ? std::optional(line.value.name) : std::nullopt});
  }
  return lines;
}

bool CRegistryText::IsSameKey(CStringView key, CStringView other) {
  return ToComparable(key) == ToComparable(other);
}

void CRegistryText::Write(CStringView key, const RegistryValues& values) {
  const CString wanted = ToComparable(key);
  auto end = static_cast<ptrdiff_t>(FindEndOf(key));
  for (const RegistryValue& value : values) {
    const Line new_line{FormatValue(value), Kind::Value, wanted, value};
    const auto is_old_line = [&](const Line& line) {
      return line.kind == Kind::Value && line.key == wanted && line.value.name == value.name;
    };
    if (std::ranges::any_of(lines_, is_old_line)) {
      std::ranges::replace_if(lines_, is_old_line, new_line);
    } else {
      lines_.insert(lines_.begin() + end++, new_line);
    }
  }
}

void CRegistryText::Clear(CStringView key) {
  const CString wanted = ToComparable(key);
  std::erase_if(lines_, [&](const Line& line) {
    return IsBelow(line.key, wanted) || (line.kind == Kind::Value && line.key == wanted);
  });
}

void CRegistryText::Delete(CStringView key) {
  Clear(key);
  const CString wanted = ToComparable(key);
  std::erase_if(lines_,
                [&](const Line& line) { return line.kind == Kind::Heading && line.key == wanted; });
}

size_t CRegistryText::FindEndOf(CStringView key) {
  const CString wanted = ToComparable(key);
  for (size_t end = lines_.size(); end > 0; --end) {
    if (lines_[end - 1].kind != Kind::Other && lines_[end - 1].key == wanted) return end;
  }
  if (!lines_.empty() && !lines_.back().text.empty()) lines_.emplace_back();
  lines_.push_back({u'[' + Escape(TrimKey(key), ESCAPED_IN_TEXTS) + u']', Kind::Heading, wanted});
  return lines_.size();
}

}  // namespace harbix::os
