#pragma once

#include "app/users/user_list.h"
#include "engine/session/harbix_connection.h"

namespace harbix {

/// The rights, `FTP_RIGHT_*`, that the settings give the anonymous user.
uint32_t GetAnonymousRights();

/// A session that takes its logins and its TLS switch from the application. It asks every time, so
/// a change counts without a restart of the service.
class CMyFtpConnection final : public CHarbixConnection {
 public:
  /// `users` must outlive the session.
  CMyFtpConnection(CSessionOwner& owner, CFtpEventSink& sink, const CUserList& users)
      : CHarbixConnection(owner, sink), users_(users) {}

 private:
  bool Authenticate(CSessionUser& user) override;
  bool IsSslAvailable() const override;

  const CUserList& users_;
};

}  // namespace harbix
