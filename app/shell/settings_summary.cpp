/*
 * Turns the loaded settings into the lines that tell a person how clients will find the server.
 * `DescribeSettings` first makes the preparations of a real start, then asks `FindUnservedClients`
 * what stands in the way, and passes that one result to a helper for each line. In the helpers a
 * filled `UnservedClients` member is a reason for refusal, and it takes precedence over what the
 * settings alone would say. `GiveNewHomeAPort` stands apart and writes the port into a registry
 * that lacks the settings' key.
 */
#include "app/shell/settings_summary.h"

#include <algorithm>
#include <utility>

#include "app/rules/rule_store.h"
#include "app/settings/app_settings.h"
#include "app/settings/server_tls.h"
#include "app/settings/start_warnings.h"
#include "app/shell/my_ftp_connection.h"
#include "app/users/user_file.h"
#include "engine/access/address_filter.h"
#include "engine/settings/setting_readers.h"
#include "foundation/settings/registry_store.h"
#include "foundation/util/path.h"
#include "platform/core/format.h"
#include "platform/core/home.h"
#include "platform/core/registry.h"

namespace harbix {
namespace {

/// Wide enough for the longest label, so that the values line up.
constexpr CStringView INDENT = u"            ";

// The order here is the order in the printed line. Reading is missing because
// `DescribeAnonymousRights` starts with it.
constexpr std::pair<FtpRight, CStringView> RIGHT_NAMES[] = {
    {FTP_RIGHT_WRITE, u"write"},
    {FTP_RIGHT_OVERWRITE, u"overwrite"},
    {FTP_RIGHT_RENAME, u"rename"},
    {FTP_RIGHT_DELETE, u"delete"},
};

std::optional<CString> DescribeAddress(const UnservedClients& unserved) {
  if (unserved.no_port) return u"none: " + *unserved.no_port;
  const std::optional<uint16_t> port = GetTcpPort(GetSettingsStore());
  if (!port) return std::nullopt;
  if (*port == 0)
    return u"ftp://localhost/pub/ on a free port from 1500 to 1999 that the program picks";
  return Format("ftp://localhost:{}/pub/ (and this machine's other addresses)", *port);
}

/// Why no named user can log in, judged from the user file as the program reads it at start.
std::optional<CString> FindNoNamedUser(const UnservedClients& unserved) {
  if (unserved.named_users) return unserved.named_users;
  const CString path = GetStringSetting(setting::PASSWORD_FILE);
  const CString quoted = QuoteValue(path);
  if (path.empty()) return Format("{} is empty, so there is no user file", setting::PASSWORD_FILE);
  const UserFileContents contents = ReadUserFile(path);
  const auto can_log_in = [](const UserRecord& user) {
    return !user.name.empty() && IsCheckable(user.password);
  };
  // One usable record is enough, and an empty result means that a named user can log in. The tests
  // below only choose which reason to give.
  if (std::ranges::any_of(contents.users, can_log_in)) return std::nullopt;
  // Tested before the contents, so that a missing file is called missing and not unreadable or
  // empty.
  if (!IsExistingFile(ResolveSettingPath(path))) {
    return Format("the user file, {} {}, does not exist; users are added under Tools > Settings",
                  setting::PASSWORD_FILE, quoted);
  }
  // A file that was read in part and did yield users is not reported as unreadable; it falls
  // through to the last message.
  if (!contents.complete && contents.users.empty()) {
    return Format("the user file, {} {}, is not one that the program can read",
                  setting::PASSWORD_FILE, quoted);
  }
  if (contents.users.empty()) {
    return Format("the user file, {} {}, holds no user", setting::PASSWORD_FILE, quoted);
  }
  return Format("no user in the user file, {} {}, has both a name and a password",
                setting::PASSWORD_FILE, quoted);
}

CString DescribeFolder(const UnservedClients& unserved) {
  if (unserved.folder) return u"none: " + *unserved.folder;
  CString root = GetStringSetting(setting::SYS_ROOT_FOLDER);
  std::ranges::replace(root, u'\\', u'/');
  // The line below puts a slash between the device directory and the root, so one leading slash
  // goes. A setting of "\pub\files" becomes "/pub/files" and then "pub/files".
  if (root.starts_with(u'/')) root.erase(0, 1);
  return ShowControlCharacters(FromCodePage(os::GetDeviceDirectory().string()) + u'/' + root);
}

CString DescribeAnonymousRights() {
  CString rights = u"read";
  const uint32_t granted = GetAnonymousRights();
  for (const auto& [right, name] : RIGHT_NAMES) {
    // With write and delete granted, the result is "read, write, delete".
    if (GrantsRight(granted, right)) rights += Format(", {}", name);
  }
  return rights;
}

// Reasons that shut out everyone come first, as they make the user file and the anonymous switch
// irrelevant.
CString DescribeLogins(const UnservedClients& unserved) {
  if (unserved.no_port) return u"nobody: " + *unserved.no_port;
  if (unserved.closed) return u"nobody: " + *unserved.closed;
  if (unserved.no_session) return u"nobody: " + *unserved.no_session;
  const std::optional<CString> no_named_user = FindNoNamedUser(unserved);
  if (!IsSettingTrue(GetSettingsStore(), setting::SYS_ANON_STATE)) {
    if (!no_named_user) return u"only the users added under Tools > Settings";
    return Format("nobody: {} is not true, and no named user can log in: {}",
                  setting::SYS_ANON_STATE, *no_named_user);
  }
  // A value in `no_named_user` is the reason why there is none, so the test reads the other way
  // round from what one might expect.
  const CString named = no_named_user ? u"and no named user: " + *no_named_user
                                      : CString(u"and the users added under Tools > Settings");
  const CStringView anyone = AdmitsEveryClient() ? u"anyone who can reach the port"
                                                 : u"anyone whom the address rules admit";
  // The second line starts with `INDENT`, whose 12 blanks match the width of "Logins:" with its
  // padding.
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
  // Leaves before the address rules, the TLS context or the user file are touched.
  if (FindSettingThatStopsTheStart(GetSettingsStore())) return std::nullopt;
  // The same judgement as the program's start, on the same rules, pool and TLS context.
  ReloadIpRules();
  const bool tls_wanted = GetBoolSetting(setting::SSL_STATE);
  // `CreateServerTls` returns the problem, so an empty result is success. With TLS switched off it
  // is not called, and the result is empty as well; that is why `tls_wanted` is tested again
  // below.
  const std::optional<CString> tls_problem = tls_wanted ? CreateServerTls() : std::nullopt;
  const auto pool_size = static_cast<size_t>(GetPoolSize(GetSettingsStore()));
  const UnservedClients unserved = FindUnservedClients(pool_size, tls_wanted && !tls_problem);

  std::optional<CString> address = DescribeAddress(unserved);
  if (!address) return std::nullopt;
  if (unserved.passive) *address += Format("\n{}but {}", INDENT, *unserved.passive);
  return Format("Address:    {}\nFolder:     {}\nLogins:     {}\nTLS:        {}\nSettings:   {}\n",
                *address, DescribeFolder(unserved), DescribeLogins(unserved),
                DescribeTls(tls_problem),
                ShowControlCharacters(FromCodePage(os::GetRegistryFileName())));
}

// Settings that exist already are left alone, and the result is then true although `port` was not
// written.
bool GiveNewHomeAPort(CStringView port) {
  CString problem;
  const CString key = GetRegistryPath(SETTINGS_SUBKEY);
  // A key that was found, or a failed read, ends here; only a reported problem makes the result
  // false. Writing after a failed read could replace settings that are merely unreadable at the
  // moment.
  if (os::ReadRegistryKey(key, &problem) || !problem.empty()) return problem.empty();
  return os::WriteRegistryKey(key, {{CString(setting::NET_TCP_PORT), CString(port)}});
}

}  // namespace harbix
