#include "foundation/settings/registry_store.h"

#include "platform/core/registry.h"

namespace harbix {
namespace {

constexpr CStringView APPLICATIONS_KEY = u"\\SOFTWARE\\Apps\\";

}  // namespace

CString GetRegistryPath(CStringView subkey) {
  return CString(APPLICATIONS_KEY).append(subkey);
}

bool LoadFromRegistry(CStringView subkey, CPropertySet& set, CString* problem,
                      const std::function<bool(CStringView name)>& wanted) {
  // Read into a copy, since a registry that cannot be read leaves the set as it was. Names and
  // texts of any length come back whole, as the sheet may have saved them.
  CPropertySet loaded;
  CString why;
  const bool exists = os::VisitRegistryKey(
      GetRegistryPath(subkey),
      [&](const RegistryValue& value) {
        if (!wanted || wanted(value.name)) loaded.SetString(value.name, value.text);
      },
      &why);
  if (!why.empty()) {
    if (problem != nullptr) *problem = why;
    return false;
  }
  set.Merge(loaded);
  return exists;
}

bool SaveToRegistry(CStringView subkey, const CPropertySet& set) {
  RegistryValues values;
  for (const auto& [key, value] : set) values.push_back({.name = key, .text = value});
  return os::WriteRegistryKey(GetRegistryPath(subkey), values);
}

}  // namespace harbix
