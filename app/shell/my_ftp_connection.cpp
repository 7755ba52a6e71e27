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

LoginAnswer CMyFtpConnection::Authenticate(const CSessionUser& user, CStringView password) {
  if (user.IsAnonymous()) {
    const std::optional<uint32_t> rights = CheckAnonymousLogin(password);
    return rights ? LoginAnswer::Grant(*rights) : LoginAnswer::Refuse();
  }
  // The list is read here, on its own thread; the worker gets copies.
  return LoginAnswer::After([record = users_.FindLogin(user.name), password = CString(password)] {
    return record.Check(password);
  });
}

bool CMyFtpConnection::IsSslAvailable() const {
  return GetBoolSetting(setting::SSL_STATE);
}

}  // namespace harbix
