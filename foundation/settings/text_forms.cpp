#include "foundation/settings/text_forms.h"

#include <array>
#include <vector>

#include "foundation/util/text_helpers.h"
#include "platform/core/archive.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr OpenMode FOR_READING = {.access = Access::Read};
constexpr OpenMode FOR_WRITING = {.access = Access::Write, .creation = Creation::CreateOrTruncate};
constexpr size_t CHUNK_SIZE = 4096;

constexpr CStringView LINE_END = u"\r\n";
constexpr CStringView XML_DECLARATION =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n";

/// What stands around the key and the value in a line.
struct LineLayout {
  CStringView before_key;
  CStringView after_key;
  CStringView after_value;
};

constexpr LineLayout TEXT_LAYOUT = {u"", u"=", LINE_END};
constexpr LineLayout XML_LAYOUT = {u"<property><name>", u"</name><value>",
                                   u"</value></property>\r\n"};

CString FormatEntries(const CPropertySet& set, const LineLayout& layout) {
  CString text;
  for (const auto& [key, value] : set) {
    text.append(layout.before_key).append(key).append(layout.after_key);
    text.append(value).append(layout.after_value);
  }
  return text;
}

CString FormatXml(const CPropertySet& set) {
  return CString(XML_DECLARATION) + FormatEntries(set, XML_LAYOUT);
}

void WriteText(CFile& file, CStringView text) {
  std::vector<uint8_t> bytes(text.size() * sizeof(char16_t));
  CArchive archive = CArchive::ForStoring(bytes);
  for (char16_t unit : text) archive.Exchange(unit);
  file.Write(bytes);
}

CString ReadText(CFile& file) {
  CString text;
  std::array<uint8_t, CHUNK_SIZE> chunk{};
  while (const size_t count = file.Read(chunk)) {
    CArchive archive = CArchive::ForLoading(Bytes(chunk).first(count));
    while (archive.GetRemaining() >= sizeof(char16_t)) {
      char16_t unit = 0;
      archive.Exchange(unit);
      text += unit;
    }
  }
  return text;
}

/// A carriage return takes the character after it along, whatever that is.
CStringView TakeLine(CStringView& text) {
  const CStringView line = text.substr(0, text.find_first_of(LINE_END));
  text.remove_prefix(line.size());
  DropFront(text, text.starts_with(u'\r') ? LINE_END.size() : 1);
  return line;
}

/// Empty when the tag is missing.
CStringView TakeUpTo(CStringView& text, CStringView end_tag) {
  const size_t length = text.find(end_tag);
  const CStringView content = text.substr(0, length == CStringView::npos ? 0 : length);
  text.remove_prefix(content.size());
  return content;
}

void TakeXmlEntry(CStringView& text, CPropertySet& set) {
  DropFront(text, XML_LAYOUT.before_key.size());
  const CStringView key = TakeUpTo(text, u"</name>");
  DropFront(text, XML_LAYOUT.after_key.size());
  set.SetString(key, TakeUpTo(text, u"</value>"));
  DropFront(text, XML_LAYOUT.after_value.size());
}

}  // namespace

bool LoadFromTextFile(CStringView path, CPropertySet& set) {
  CFileEx file;
  if (!file.Open(path, FOR_READING)) return false;
  const CString text = ReadText(file);
  for (CStringView rest = text; !rest.empty();) {
    const CStringView line = TakeLine(rest);
    const size_t sign = line.find(u'=');
    if (sign == 0 || sign == CStringView::npos) continue;
    set.SetString(line.substr(0, sign), line.substr(sign + 1));
  }
  return true;
}

bool SaveToTextFile(CStringView path, const CPropertySet& set) {
  CFileEx file;
  if (!file.Open(path, FOR_WRITING)) return false;
  SaveToOpenFile(file, set);
  file.Close();
  return true;
}

void SaveToOpenFile(CFileEx& file, const CPropertySet& set) {
  WriteText(file, FormatEntries(set, TEXT_LAYOUT));
}

bool LoadFromXmlString(CPropertySet& set, CStringView text) try {
  DropFront(text, XML_DECLARATION.size());
  while (!text.empty()) TakeXmlEntry(text, set);
  return true;
} catch (const CException&) {
  return false;
}

std::optional<CString> SaveToXmlString(const CPropertySet& set) try {
  return FormatXml(set);
} catch (const CException&) {
  return std::nullopt;
}

bool LoadFromXmlFile(CStringView path, CPropertySet& set) try {
  CFileEx file(path, FOR_READING);
  const CString text = ReadText(file);
  CStringView rest = text;
  TakeLine(rest);  // The declaration.
  while (!rest.empty()) {
    CStringView line = TakeLine(rest);
    TakeXmlEntry(line, set);
  }
  return true;
} catch (const CException&) {
  return false;
}

bool SaveToXmlFile(CStringView path, const CPropertySet& set) try {
  CFileEx file(path, FOR_WRITING);
  WriteText(file, FormatXml(set));
  file.Close();
  return true;
} catch (const CException&) {
  return false;
}

}  // namespace harbix
