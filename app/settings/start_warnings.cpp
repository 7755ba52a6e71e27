#include "app/settings/start_warnings.h"

#include <algorithm>
#include <array>

#include "app/rules/rule_store.h"
#include "app/settings/app_settings.h"
#include "engine/settings/setting_keys.h"
#include "foundation/settings/registry_store.h"
#include "foundation/util/directories.h"
#include "platform/app_manager/registration.h"
#include "platform/core/format.h"
#include "platform/core/registry.h"
#include "platform/ui/power.h"

namespace harbix {
namespace {

bool IsReadKey(CStringView key) {
  const std::array<CString, 4> read_keys = {GetRegistryPath(SETTINGS_SUBKEY),
                                            GetRulesRegistryPath(), CString(os::POWER_KEY),
                                            CString(os::APP_MANAGER_KEY)};
  return std::ranges::any_of(
      read_keys, [key](const CString& read) { return os::IsSameRegistryKey(key, read); });
}

CString DescribeLine(const RegistryLine& line) {
  return Format("{}, line {}", os::GetRegistryFileName(), line.number);
}

}  // namespace

CStringList FindUnreadRegistryLines() {
  const CString settings_key = GetRegistryPath(SETTINGS_SUBKEY);
  CStringList messages;
  for (const RegistryLine& line : os::ListRegistryLines().value_or(std::vector<RegistryLine>())) {
    if (!line.name && !IsReadKey(line.key)) {
      messages.push_back(
          Format("{}: nothing reads the heading {}, so the lines below it change "
                 "nothing; the settings are read below [{}]",
                 DescribeLine(line), line.text, settings_key.substr(1)));
    } else if (line.name && os::IsSameRegistryKey(line.key, settings_key) &&
               !IsSettingName(*line.name)) {
      messages.push_back(
          Format("{}: no setting is named \"{}\" (names are case-sensitive), so "
                 "the line changes nothing",
                 DescribeLine(line), *line.name));
    }
  }
  return messages;
}

std::optional<CString> FindUnservedRoot() {
  const CString root = GetStringSetting(setting::SYS_ROOT_FOLDER);
  if (IsExistingDirectory(root)) return std::nullopt;
  return Format("{} is \"{}\", which is no folder of the device: every client gets 550 on /pub",
                setting::SYS_ROOT_FOLDER, root);
}

}  // namespace harbix
