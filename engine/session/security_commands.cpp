// Explicit TLS: AUTH, PBSZ, PROT and CCC.

#include "engine/session/arguments.h"
#include "engine/session/harbix_connection.h"
#include "engine/settings/setting_keys.h"
#include "foundation/net/ssl_socket_engine.h"

namespace harbix {

void CHarbixConnection::HandleAuth(const Request& request) {
  if (!IsTlsConfigured()) return Reply(request, ReplyCode::DeniedByPolicy);
  if (request.argument.empty()) return Reply(request, ReplyCode::NotImplemented);
  const CString name = ToUpper(request.argument);
  if (name != u"SSL" && name != u"TLS") return Reply(request, ReplyCode::ParameterNotImplemented);
  if (!IsSslAvailable() || GetControlSocket().IsSecure()) {
    return Reply(request, ReplyCode::SecurityUnavailable);
  }

  state_.mechanism = name == u"SSL" ? SecurityMechanism::Ssl : SecurityMechanism::Tls;
  state_.protection = Protection::Private;
  GetDataSocket().Close();  // One that is open already runs in clear text.
  BeginSecondStage(Command::Auth);
  Reply(request, ReplyCode::SecurityAccepted);
}

void CHarbixConnection::HandlePbsz(const Request& request) {
  if (!GetControlSocket().IsSecure()) return Reply(request, ReplyCode::BadSequence);
  if (!ParseProtectionBufferSize(request.argument)) return Reply(request, ReplyCode::BadArguments);
  Reply(request, ReplyCode::Okay, u"PBSZ=0.");
}

void CHarbixConnection::HandleProt(const Request& request) {
  const bool after_pbsz = ParseProtectionBufferSize(GetPreviousArgument(Command::Pbsz)).has_value();
  if (!GetControlSocket().IsSecure() || (!state_.logged_in && !after_pbsz)) {
    return Reply(request, ReplyCode::BadSequence);
  }
  if (request.argument.size() != 1) return Reply(request, ReplyCode::BadArguments);

  switch (ToUpper(request.argument).front()) {
    case u'C':
      state_.protection = Protection::Clear;
      break;
    case u'E':
      state_.protection = Protection::Confidential;
      break;
    case u'P':
      state_.protection = Protection::Private;
      break;
    case u'S':
      return Reply(request, ReplyCode::ProtLevelNotSupported);
    default:
      return Reply(request, ReplyCode::ParameterNotImplemented);
  }
  CloseDataConnection();
  state_.passive = false;
  Reply(request, ReplyCode::Okay);
}

void CHarbixConnection::HandleCcc(const Request& request) {
  if (!request.argument.empty()) return Reply(request, ReplyCode::NotImplemented);
  if (!GetControlSocket().IsSecure()) return Reply(request, ReplyCode::ProtectionDenied);
  if (!state_.logged_in) return Reply(request, ReplyCode::DeniedByPolicy);
  BeginSecondStage(Command::Ccc);
  Reply(request, ReplyCode::Okay);
}

void CHarbixConnection::AuthStage() {
  EndCurrentCommand();
  // Anybody on the way could have put this behind AUTH, and it would pass for protected.
  control_stream_.DiscardInput();
  if (!GetControlSocket().SetTlsMode(TlsMode::Server)) CloseFor(FTP_CLOSE_ERROR);
}

void CHarbixConnection::CccStage() {
  EndCurrentCommand();
  ClearControlChannel();
}

/// Clients clear the control connection so that a router can read their PORT commands; their
/// files stay as protected as PROT asked.
void CHarbixConnection::ClearControlChannel() {
  state_.mechanism = SecurityMechanism::None;
  CFtpSocket& control = GetControlSocket();
  if (control.IsOpen() && control.IsSecure() && !control.SetTlsMode(TlsMode::None)) Close();
}

bool CHarbixConnection::IsTlsConfigured() const {
  return IsEnabled(setting::SSL_STATE) && CSslSocketEngine::HasServerSslContext();
}

}  // namespace harbix
