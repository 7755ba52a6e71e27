#include "app/shell/settings_summary.h"

#include <algorithm>
#include <utility>

#include "app/rules/rule_store.h"
#include "app/settings/app_settings.h"
#include "app/settings/server_tls.h"
#include "app/settings/start_warnings.h"
#include "app/shell/my_ftp_connection.h"
#include "engine/access/address_filter.h"
#include "engine/settings/setting_readers.h"
#include "foundation/settings/registry_store.h"
#include "platform/core/format.h"
#include "platform/core/home.h"
#include "platform/core/registry.h"

namespace harbix {
namespace {

/// Wide enough for the longest label, so that the values line up.
constexpr CStringView INDENT = u"            ";

constexpr std::pair<FtpRight, CStringView> RIGHT_NAMES[] = {
    {FTP_RIGHT_WRITE, u"write"},
    {FTP_RIGHT_OVERWRITE, u"overwrite"},
    {FTP_RIGHT_RENAME, u"rename"},
    {FTP_RIGHT_DELETE, u"delete"},
};

std::optional<CString> DescribeAddress() {
  if (!IsSettingTrue(GetSettingsStore(), setting::NET_TCP_PORT_STATE)) {
    return Format("none: {} is not true", setting::NET_TCP_PORT_STATE);
  }
  const std::optional<uint16_t> port = GetTcpPort(GetSettingsStore());
  if (!port) return std::nullopt;
  if (*port == 0)
    return u"ftp://localhost/pub/ on a free port from 1500 to 1999 that the program picks";
  return Format("ftp://localhost:{}/pub/ (and this machine's other addresses)", *port);
}

CString DescribeFolder(const UnservedClients& unserved) {
  if (unserved.folder) return u"none: " + *unserved.folder;
  CString root = GetStringSetting(setting::SYS_ROOT_FOLDER);
  std::ranges::replace(root, u'\\', u'/');
  if (root.starts_with(u'/')) root.erase(0, 1);
  return FromCodePage(os::GetDeviceDirectory().string()) + u'/' + root;
}

CString DescribeAnonymousRights() {
  CString rights = u"read";
  const uint32_t granted = GetAnonymousRights();
  for (const auto& [right, name] : RIGHT_NAMES) {
    if (GrantsRight(granted, right)) rights += Format(", {}", name);
  }
  return rights;
}

CString DescribeLogins(const UnservedClients& unserved) {
  if (unserved.closed) return u"nobody: " + *unserved.closed;
  if (unserved.no_session) return u"nobody: " + *unserved.no_session;
  if (!IsSettingTrue(GetSettingsStore(), setting::SYS_ANON_STATE)) {
    if (!unserved.named_users) return u"only the users added under Tools > Settings";
    return Format("nobody: {} is not true, and {}", setting::SYS_ANON_STATE, *unserved.named_users);
  }
  const CString named = unserved.named_users
                            ? u"and no named user: " + *unserved.named_users
                            : CString(u"and the users added under Tools > Settings");
  const CStringView anyone = AdmitsEveryClient() ? u"anyone who can reach the port"
                                                 : u"anyone whom the address rules admit";
  return Format("{}, as \"anonymous\" (may {}),\n{}{}", anyone, DescribeAnonymousRights(), INDENT,
                named);
}

CString DescribeTls(const std::optional<CString>& problem) {
  if (!GetBoolSetting(setting::SSL_STATE)) return Format("off: {} is not true", setting::SSL_STATE);
  if (problem) return u"unavailable: " + *problem;
  return u"on, for clients that ask for it with AUTH TLS";
}

}  // namespace

std::optional<CString> DescribeSettings() {
  if (FindSettingThatStopsTheStart(GetSettingsStore())) return std::nullopt;
  std::optional<CString> address = DescribeAddress();
  if (!address) return std::nullopt;

  // The same judgement as the program's start, on the same rules, pool and TLS context.
  ReloadIpRules();
  const bool tls_wanted = GetBoolSetting(setting::SSL_STATE);
  const std::optional<CString> tls_problem = tls_wanted ? CreateServerTls() : std::nullopt;
  const auto pool_size = static_cast<size_t>(GetPoolSize(GetSettingsStore()));
  const UnservedClients unserved = FindUnservedClients(pool_size, tls_wanted && !tls_problem);
  if (unserved.passive) *address += Format("\n{}but {}", INDENT, *unserved.passive);

  return Format("Address:    {}\nFolder:     {}\nLogins:     {}\nTLS:        {}\nSettings:   {}\n",
                *address, DescribeFolder(unserved), DescribeLogins(unserved),
                DescribeTls(tls_problem), os::GetRegistryFileName());
}

bool GiveNewHomeAPort(CStringView port) {
  CString problem;
  const CString key = GetRegistryPath(SETTINGS_SUBKEY);
  if (os::ReadRegistryKey(key, &problem) || !problem.empty()) return problem.empty();
  return os::WriteRegistryKey(key, {{CString(setting::NET_TCP_PORT), CString(port)}});
}

}  // namespace harbix
