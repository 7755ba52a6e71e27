// Logging in and out: USER, PASS, ACCT, REIN and QUIT.

#include "engine/session/harbix_connection.h"
#include "engine/settings/setting_keys.h"
#include "foundation/util/path.h"

namespace harbix {

void CHarbixConnection::HandleUser(const Request& request) {
  if (HasDataConnection()) return Reply(request, ReplyCode::ServiceNotAvailable);
  if (request.argument == ANONYMOUS_USER) {
    if (!IsEnabled(setting::SYS_ANON_STATE)) {
      return RefuseLogin(request, ReplyCode::SyntaxError, u"User not allowed.");
    }
  } else if (IsEnabled(setting::SYS_REQ_SSL_LOGIN) && !GetControlSocket().IsSecure()) {
    return RefuseLogin(request, ReplyCode::DeniedByPolicy, u"Secure login required.");
  }
  user_->name = request.argument;
  Reply(request, ReplyCode::NeedPassword);
}

void CHarbixConnection::HandlePass(const Request& request) {
  if (user_->name.empty()) return RefuseLogin(request, ReplyCode::BadSequence);
  user_->password = request.argument;
  state_.logged_in = Authenticate(*user_);
  // An accepted anonymous password is shown as an identity. Anything else may be a real password,
  // and must not linger to be shown.
  if (!state_.logged_in || !user_->IsAnonymous()) user_->password.clear();
  if (!state_.logged_in) return RefuseLogin(request, ReplyCode::NotLoggedIn);

  OnReply(request.command, LogLevel::Information, ReplyCode::LoggedIn,
          FormatReply(ReplyCode::LoggedIn));
  std::optional<CString> welcome = GetWelcomeFile(GetSettings());
  if (welcome && !IsExistingFile(*welcome)) welcome.reset();
  SendMessageReply(ReplyCode::LoggedIn, welcome);
}

void CHarbixConnection::HandleAcct(const Request& request) {
  Reply(request, ReplyCode::Superfluous);
}

void CHarbixConnection::HandleRein(const Request& request) {
  if (!request.argument.empty()) return Reply(request, ReplyCode::SyntaxError);
  CloseDataConnection();
  Reply(request, ReplyCode::Ready);
  ClearControlChannel();
  ReinitSession();
}

void CHarbixConnection::HandleQuit(const Request& request) {
  DropTransfer();
  SetCurrentCommand(Command::Quit);
  Reply(request, ReplyCode::Goodbye, u"Goodbye.");
}

void CHarbixConnection::RefuseLogin(const Request& request, ReplyCode code, CStringView text) {
  ++state_.failed_logins;
  Reply(request, code, text);
}

}  // namespace harbix
