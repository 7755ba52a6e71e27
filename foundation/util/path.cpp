#include "foundation/util/path.h"

#include <algorithm>

#include "foundation/util/file_ex.h"

namespace harbix {
namespace {

constexpr size_t MAX_COMPONENT_LENGTH = 255;
constexpr CStringView FORBIDDEN_CHARACTERS = u"\"*/<>?\\|";
constexpr CStringView RESERVED_NAMES[] = {u"aux", u"con", u"lpt1", u"prn"};

CStringList ResolveComponents(CStringView path, char16_t separator) {
  CStringList components;
  for (CString& segment : SplitString(path, separator)) {
    if (segment == u"..") {
      if (!components.empty()) components.pop_back();
    } else if (segment != u".") {
      components.push_back(std::move(segment));
    }
  }
  return components;
}

bool IsValidComponent(CStringView name) {
  return name.size() <= MAX_COMPONENT_LENGTH &&
         name.find_first_of(FORBIDDEN_CHARACTERS) == CStringView::npos &&
         std::ranges::none_of(RESERVED_NAMES,
                              [&](CStringView reserved) { return EqualsNoCase(name, reserved); });
}

}  // namespace

CStringList SplitString(CStringView text, char16_t separator) {
  CStringList segments;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) segments.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

CString NormalisePath(CStringView path, char16_t separator) {
  CString result(1, separator);
  for (const CString& component : ResolveComponents(path, separator)) {
    result += component;
    result += separator;
  }
  return result;
}

CString WithDeviceSeparators(CStringView path) {
  CString result(path);
  std::ranges::replace(result, u'/', PATH_SEPARATOR);
  return result;
}

CString ResolveSettingPath(CStringView setting) {
  if (setting.empty()) return CString();
  CString path = NormalisePath(WithDeviceSeparators(setting));
  if (path.size() > 1) path.pop_back();
  return path;
}

bool IsValidPath(CStringView path, char16_t separator) {
  return std::ranges::all_of(ResolveComponents(path, separator), IsValidComponent);
}

bool IsExistingFile(CStringView path) {
  if (path.empty() || !IsValidPath(path)) return false;
  const auto status = CFileEx::GetStatus(path);
  return status && !status->IsDirectory();
}

}  // namespace harbix
