#pragma once

#include "app/users/user_list.h"
#include "engine/session/harbix_connection.h"

namespace harbix {

/// The rights, `FTP_RIGHT_*`, that the settings give the anonymous user.
uint32_t GetAnonymousRights();

/// A session that takes its logins and its TLS switch from the application. It asks every time, so
/// a change counts without a restart of the service. The password of a named user is checked on a
/// worker, against a copy of what the list holds.
class CMyFtpConnection final : public CHarbixConnection {
 public:
  /// `users` must outlive the session.
  CMyFtpConnection(CSessionOwner& owner, CFtpEventSink& sink, const CUserList& users)
      : CHarbixConnection(owner, sink), users_(users) {}

 private:
  LoginAnswer Authenticate(const CSessionUser& user, CStringView password) override;
  bool IsSslAvailable() const override;

  const CUserList& users_;
};

}  // namespace harbix
