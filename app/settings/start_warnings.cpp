#include "app/settings/start_warnings.h"

#include <algorithm>
#include <array>

#include "app/rules/rule_store.h"
#include "app/rules/rule_warnings.h"
#include "app/settings/app_settings.h"
#include "engine/settings/setting_keys.h"
#include "engine/settings/setting_readers.h"
#include "engine/vfs/share_points.h"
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
  if (!IsExistingDirectory(root)) {
    return Format("{} is \"{}\", which is no folder of the device: every client gets 550 on /pub",
                  setting::SYS_ROOT_FOLDER, root);
  }
  if (FitsSharePoint(root)) return std::nullopt;
  return Format(
      "{} is {} characters long, more than the {} that a shared folder may have: every "
      "client gets 550 on /pub",
      setting::SYS_ROOT_FOLDER, root.size(), MAX_SHARE_PATH_LENGTH);
}

namespace {

std::optional<CString> FindUnservedPool(size_t pool_size) {
  if (pool_size > 0) return std::nullopt;
  return Format("{} is \"{}\", which allows no session: every client gets 421",
                setting::NET_MAX_CONNECTION, GetStringSetting(setting::NET_MAX_CONNECTION));
}

std::optional<CString> FindUnservedNamedUsers(bool tls_available) {
  const bool tls_on = GetBoolSetting(setting::SSL_STATE);
  if ((tls_on && tls_available) || !GetBoolSetting(setting::SYS_REQ_SSL_LOGIN)) return std::nullopt;
  const CStringView tls = tls_on ? u"unavailable" : u"off";
  return Format("{} is true, but TLS is {}, so no login can be secured: every named user gets 534",
                setting::SYS_REQ_SSL_LOGIN, tls);
}

/// An address that no host has, so a client can connect to nothing there.
constexpr CStringView NO_HOST_ADDRESS = u"0.0.0.0";

std::optional<CString> FindUnusablePassiveAddress() {
  const CPropertySet& settings = GetSettingsStore();
  if (const std::optional<CString> address = GetUnusableFixedAddress(settings)) {
    return Format(
        "{} is \"{}\", which is not a dotted IPv4 address: passive mode announces the "
        "address that each client connected to instead",
        setting::NET_FIX_IP_ADDRESS, *address);
  }
  if (GetFixedAddress(settings) != NO_HOST_ADDRESS) return std::nullopt;
  return Format(
      "{} is true and {} is \"{}\", which is no host's address: passive mode announces "
      "(0,0,0,0,...), where no client can connect",
      setting::NET_FIX_IP_STATE, setting::NET_FIX_IP_ADDRESS,
      GetStringSetting(setting::NET_FIX_IP_ADDRESS));
}

}  // namespace

CStringList UnservedClients::GetLines() const {
  CStringList lines;
  for (const std::optional<CString>* line :
       {&closed, &no_session, &named_users, &folder, &passive}) {
    if (*line) lines.push_back(**line);
  }
  return lines;
}

UnservedClients FindUnservedClients(size_t pool_size, bool tls_available) {
  return {.closed = FindRulesThatAdmitNobody(),
          .no_session = FindUnservedPool(pool_size),
          .named_users = FindUnservedNamedUsers(tls_available),
          .folder = FindUnservedRoot(),
          .passive = FindUnusablePassiveAddress()};
}

}  // namespace harbix
