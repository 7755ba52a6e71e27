// Logging in and out: USER, PASS, ACCT, REIN and QUIT.

#include <new>
#include <utility>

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
  LoginAnswer answer = Authenticate(*user_, request.argument);
  // Only an accepted anonymous password is kept, and shown, as the client's identity. Anything
  // else may be a real password.
  const CString identity = user_->IsAnonymous() ? CString(request.argument) : CString();
  if (!answer.check) return ConcludeLogin(answer.rights, identity);

  SetCurrentCommand(Command::Pass, SessionPhase::Checking, identity);
  try {
    login_check_ = std::make_shared<CLoginTicket>(*this, GetControlSocket());
    // A client may stop sending as soon as its lines are out; they are answered all the same.
    GetControlSocket().HoldPeerClose(true);
    owner_.GetLoginWorkers().Submit(MakeLoginWork(login_check_, std::move(answer.check)));
  } catch (const std::bad_alloc&) {
    // Nothing may escape an event; a check that cannot be made lets nobody in.
    DropLoginCheck();
    ConcludeLogin(std::nullopt, {});
  }
}

void CHarbixConnection::ConcludeLogin(std::optional<uint32_t> rights, CStringView identity) {
  EndCurrentCommand();
  const Request pass{Command::Pass, {}};
  if (!rights) return RefuseLogin(pass, ReplyCode::NotLoggedIn);
  state_.logged_in = true;
  user_->rights = *rights;
  user_->password = identity;

  OnReply(pass.command, LogLevel::Information, ReplyCode::LoggedIn,
          FormatReply(ReplyCode::LoggedIn));
  std::optional<CString> welcome = GetWelcomeFile(GetSettings());
  if (welcome && !IsExistingFile(*welcome)) welcome.reset();
  SendMessageReply(ReplyCode::LoggedIn, welcome);
}

bool CHarbixConnection::FinishLoginCheck() {
  if (!login_check_->HasEnded()) return false;
  const std::optional<uint32_t> rights = TakeLoginCheck()->GetRights();
  ConcludeLogin(rights, CString(state_.current.argument));
  return true;
}

/// Before the control socket closes, whose closing withdraws an event that came before.
void CHarbixConnection::DropLoginCheck() {
  if (login_check_) TakeLoginCheck()->Abandon();
}

/// A client's close that came during the check now ends the session, once the lines that came
/// before it have been answered.
std::shared_ptr<CLoginTicket> CHarbixConnection::TakeLoginCheck() {
  GetControlSocket().HoldPeerClose(false);
  return std::exchange(login_check_, nullptr);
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
  SetCurrentCommand(Command::Quit, SessionPhase::Dismissed);
  Reply(request, ReplyCode::Goodbye, u"Goodbye.");
}

void CHarbixConnection::RefuseLogin(const Request& request, ReplyCode code, CStringView text) {
  ++state_.failed_logins;
  Reply(request, code, text);
}

}  // namespace harbix
