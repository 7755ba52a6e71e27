#include "app/shell/my_ftp_connection.h"

#include <utility>

#include "app/settings/app_settings.h"

namespace harbix {
namespace {

constexpr std::pair<CStringView, FtpRight> ANONYMOUS_RIGHTS[] = {
    {setting::ANON_WRITE, FTP_RIGHT_WRITE},
    {setting::ANON_DELETE, FTP_RIGHT_DELETE},
    {setting::ANON_RENAME, FTP_RIGHT_RENAME},
    {setting::ANON_OVERWRITE, FTP_RIGHT_OVERWRITE},
};

/// The identity has to pass for an e-mail address.
std::optional<uint32_t> CheckAnonymousLogin(CStringView identity) {
  if (identity.find(u'@') == CStringView::npos) return std::nullopt;
  return GetAnonymousRights();
}

}  // namespace

uint32_t GetAnonymousRights() {
  uint32_t rights = 0;
  for (const auto& [key, right] : ANONYMOUS_RIGHTS) {
    if (GetBoolSetting(key)) rights |= right;
  }
  return rights;
}

bool CMyFtpConnection::Authenticate(CSessionUser& user) {
  const std::optional<uint32_t> rights = user.IsAnonymous()
                                             ? CheckAnonymousLogin(user.password)
                                             : users_.CheckLogin(user.name, user.password);
  if (rights) user.rights = *rights;
  return rights.has_value();
}

bool CMyFtpConnection::IsSslAvailable() const {
  return GetBoolSetting(setting::SSL_STATE);
}

}  // namespace harbix
