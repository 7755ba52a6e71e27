#include "foundation/settings/registry_store.h"

#include "platform/core/registry.h"

namespace harbix {
namespace {

constexpr CStringView APPLICATIONS_KEY = u"\\SOFTWARE\\Apps\\";

}  // namespace

CString GetRegistryPath(CStringView subkey) {
  return CString(APPLICATIONS_KEY).append(subkey);
}

bool LoadFromRegistry(CStringView subkey, CPropertySet& set, CString* problem) {
  const auto values = os::ReadRegistryKey(GetRegistryPath(subkey), problem);
  if (!values) return false;

  // Names and texts of any length come back whole, as the sheet may have saved them.
  for (const auto& [name, text] : *values) set.SetString(name, text.substr(0, text.find(u'\0')));
  return true;
}

bool SaveToRegistry(CStringView subkey, const CPropertySet& set) {
  RegistryValues values;
  for (const auto& [key, value] : set) values.push_back({.name = key, .text = value});
  return os::WriteRegistryKey(GetRegistryPath(subkey), values);
}

}  // namespace harbix
