#include "foundation/settings/registry_store.h"

#include "platform/core/registry.h"

namespace harbix {
namespace {

constexpr CStringView APPLICATIONS_KEY = u"\\SOFTWARE\\Apps\\";
constexpr size_t MAX_TEXT_LENGTH = 4095;

}  // namespace

CString GetRegistryPath(CStringView subkey) {
  return CString(APPLICATIONS_KEY).append(subkey);
}

bool LoadFromRegistry(CStringView subkey, CPropertySet& set, CString* problem) {
  const auto values = os::ReadRegistryKey(GetRegistryPath(subkey), problem);
  if (!values) return false;

  bool complete = true;
  for (const auto& [name, text] : *values) {
    // Stopping here would put every later setting, a restriction perhaps, back to its default.
    if (name.size() > MAX_TEXT_LENGTH || text.size() > MAX_TEXT_LENGTH) {
      complete = false;
    } else {
      set.SetString(name, text.substr(0, text.find(u'\0')));
    }
  }
  return complete;
}

bool SaveToRegistry(CStringView subkey, const CPropertySet& set) {
  RegistryValues values;
  for (const auto& [key, value] : set) values.push_back({.name = key, .text = value});
  return os::WriteRegistryKey(GetRegistryPath(subkey), values);
}

}  // namespace harbix
