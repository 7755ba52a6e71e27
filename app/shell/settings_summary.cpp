#include "app/shell/settings_summary.h"

#include <algorithm>
#include <utility>

#include "app/settings/app_settings.h"
#include "app/settings/server_tls.h"
#include "app/settings/start_warnings.h"
#include "app/shell/my_ftp_connection.h"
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

CString DescribeFolder() {
  if (const std::optional<CString> problem = FindUnservedRoot()) return u"none: " + *problem;
  CString root = GetStringSetting(setting::SYS_ROOT_FOLDER);
  std::ranges::replace(root, u'\\', u'/');
  if (root.starts_with(u'/')) root.erase(0, 1);
  return FromCodePage(os::GetDeviceDirectory().string()) + u'/' + root;
}

CString DescribeLogins() {
  if (!IsSettingTrue(GetSettingsStore(), setting::SYS_ANON_STATE)) {
    return u"only the users added under Tools > Settings";
  }
  CString rights = u"read";
  const uint32_t granted = GetAnonymousRights();
  for (const auto& [right, name] : RIGHT_NAMES) {
    if ((granted & right) != 0) rights += Format(", {}", name);
  }
  return Format(
      "anyone who can reach the port, as \"anonymous\" (may {}),\n{}and the users added "
      "under Tools > Settings",
      rights, INDENT);
}

CString DescribeTls() {
  if (!GetBoolSetting(setting::SSL_STATE)) return Format("off: {} is not true", setting::SSL_STATE);
  if (const std::optional<CString> problem = CreateServerTls()) return u"unavailable: " + *problem;
  return u"on, for clients that ask for it with AUTH TLS";
}

}  // namespace

std::optional<CString> DescribeSettings() {
  if (FindSettingThatStopsTheStart(GetSettingsStore())) return std::nullopt;
  const std::optional<CString> address = DescribeAddress();
  if (!address) return std::nullopt;
  return Format("Address:    {}\nFolder:     {}\nLogins:     {}\nTLS:        {}\nSettings:   {}\n",
                *address, DescribeFolder(), DescribeLogins(), DescribeTls(),
                os::GetRegistryFileName());
}

bool GiveNewHomeAPort(CStringView port) {
  CString problem;
  const CString key = GetRegistryPath(SETTINGS_SUBKEY);
  if (os::ReadRegistryKey(key, &problem) || !problem.empty()) return problem.empty();
  return os::WriteRegistryKey(key, {{CString(setting::NET_TCP_PORT), CString(port)}});
}

}  // namespace harbix
