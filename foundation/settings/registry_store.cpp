#include "foundation/settings/registry_store.h"

#include "platform/core/format.h"
#include "platform/core/last_line.h"
#include "platform/core/registry.h"

namespace harbix {
namespace {

constexpr CStringView APPLICATIONS_KEY = u"\\SOFTWARE\\Apps\\";

/// The control characters, which the registry writes as "%" and two hexadecimal digits. A tab may
/// stand in a line as it is.
constexpr char16_t FIRST_PRINTABLE = u' ';
constexpr char16_t DELETE = u'\x7F';

bool IsControl(char16_t c) {
  return (c < FIRST_PRINTABLE && c != u'\t') || c == DELETE;
}

}  // namespace

CString GetRegistryPath(CStringView subkey) {
  return CString(APPLICATIONS_KEY).append(subkey);
}

bool LoadFromRegistry(CStringView subkey, CPropertySet& set, CString* problem,
                      const std::function<bool(CStringView name)>& wanted) {
  // Read aside, since a registry that cannot be read leaves the set as it was. Names and texts of
  // any length come back whole, as the sheet may have saved them; a name counts with its last line.
  os::CLastLines<CString> last_lines;
  const CString key = GetRegistryPath(subkey);
  CString why;
  const bool exists = os::VisitRegistryKey(
      key,
      [&](const RegistryValue& value) {
        if (!wanted || wanted(value.name)) last_lines.Take(key, value.name, value.text);
      },
      &why);
  if (!why.empty()) {
    if (problem != nullptr) *problem = why;
    return false;
  }
  last_lines.VisitCounting([&set](const CString&, const CString& name, const CString& text) {
    set.SetString(name, text);
  });
  return exists;
}

CString ShowControlCharacters(CStringView text) {
  CString shown;
  shown.reserve(text.size());
  for (const char16_t c : text) {
    if (IsControl(c)) {
      shown += Format("%{:02X}", static_cast<unsigned>(c));
    } else {
      shown += c;
    }
  }
  return shown;
}

CString QuoteValue(CStringView text) {
  return u'"' + ShowControlCharacters(text) + u'"';
}

bool SaveToRegistry(CStringView subkey, const CPropertySet& set) {
  RegistryValues values;
  for (const auto& [key, value] : set) values.push_back({.name = key, .text = value});
  return os::WriteRegistryKey(GetRegistryPath(subkey), values);
}

}  // namespace harbix
