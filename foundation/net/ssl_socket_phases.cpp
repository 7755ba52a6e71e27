// How TLS begins and ends on a socket.

#include <cstdlib>

#include <openssl/rand.h>

#include "foundation/net/ssl_socket.h"

namespace harbix {
namespace {

constexpr std::chrono::seconds HANDSHAKE_TIME_LIMIT{90};
constexpr std::chrono::seconds CLOSING_TIME_LIMIT{60};

/// A peer may read on past the last record before it acts on it, and then take a close notification
/// that came with that record for the end of the connection. The first tick may come at once; the
/// second puts a whole tick between them.
constexpr uint64_t TICKS_BEFORE_NOTIFICATION = 2;

}  // namespace

bool CSslSocket::SetTlsMode(TlsMode mode) {
  const COperation operation(*this);
  if (!HasSlot()) return false;
  if (IsListening()) {
    SetTls(mode, TlsState::None);
    return true;
  }
  if (mode != TlsMode::None) return StartTls(mode);
  StopTls(CSocketEngine::GetTickCount() + TICKS_BEFORE_NOTIFICATION);
  return true;
}

bool CSslSocket::DoAccept(CSocketEx& connection) {
  if (!CSecureSocket::DoAccept(connection)) return false;
  if (!IsTlsActive()) return true;
  auto* secure = dynamic_cast<CSslSocket*>(&connection);
  if (secure != nullptr && secure->StartTls(GetTlsMode())) return true;
  connection.Close();
  return false;
}

void CSslSocket::DoShutDown() {
  if (!tls_) return CSecureSocket::DoShutDown();
  // Our side stays open until the close notification has gone out.
  shut_down_wanted_ = true;
  if (phase_ == Phase::Closing) return AdvanceClosing();
  StopTls();
}

void CSslSocket::DoClose() {
  const bool notification_owed = IsInPhase(Phase::Traffic) || (tls_ && notify_at_tick_);
  if (notification_owed && tls_->SendCloseNotification()) {
    const Bytes output = tls_->GetOutput();
    if (!output.empty()) GetSlot().handle.Send(output);
  }
  FreeSsl(TlsState::None);
  CSecureSocket::DoClose();
}

void CSslSocket::DispatchAccept() {
  CSecureSocket::DispatchAccept();
  StirRandom();
}

void CSslSocket::DispatchConnect(bool connected) {
  CSecureSocket::DispatchConnect(connected);
  if (tls_ && connected) HandleTlsStart();
  StirRandom();
}

void CSslSocket::DispatchClose(Ending ending) {
  if (!IsOpen()) return;
  if (tls_) {
    if (phase_ == Phase::Handshake || tls_->IsInsideRecord()) ending = Ending::Broken;
    if (phase_ == Phase::Closing) {
      OnTlsClose();
      FreeSsl(TlsState::None);
    } else {
      OnTlsError();
      FreeSsl(TlsState::Failed);
    }
  }
  CSecureSocket::DispatchClose(peer_notified_ ? Ending::InOrder : ending);
}

void CSslSocket::EnterPhase(Phase phase) {
  phase_ = phase;
  phase_start_ = CTime::Now();
}

bool CSslSocket::StartTls(TlsMode mode) {
  if (tls_ || !InitSsl(mode)) return false;
  if (IsInState(SocketState::Connected)) HandleTlsStart();
  return true;
}

void CSslSocket::StopTls(uint64_t notify_at_tick) {
  if (!tls_ || phase_ == Phase::Closing) return;
  if (phase_ == Phase::Handshake) return HandleTlsError();
  notify_at_tick_ = notify_at_tick;
  EnterPhase(Phase::Closing);
  AdvanceClosing();
}

bool CSslSocket::InitSsl(TlsMode mode) {
  tls_ = CTlsSession::Create(mode, GetPeerCertificateMode());
  if (!tls_) return false;
  SetTls(mode, TlsState::None);
  EnterPhase(Phase::Handshake);
  receive_wanted_ = send_wanted_ = true;
  peer_notified_ = false;
  notify_at_tick_.reset();
  clear_input_.clear();
  former_peer_.reset();
  return true;
}

void CSslSocket::FreeSsl(TlsState state) {
  tls_.reset();
  SetTls(TlsMode::None, state);
}

void CSslSocket::HandleTlsStart() {
  OnTlsStart();
  SetTls(GetTlsMode(), TlsState::Started);
  EnterPhase(Phase::Handshake);
  GetSlot().read = GetSlot().write = Wish::WhenReady;
}

void CSslSocket::HandleTlsClose() {
  OnTlsClose();
  if (!clear_text_refused_) clear_input_ = tls_->TakeUnreadInput();
  // A client that clears its control connection keeps its data connections protected, and with
  // them the certificate that they must show.
  former_peer_ = tls_->GetPeerIdentity();
  FreeSsl(TlsState::None);
  if (clear_text_refused_) return CSecureSocket::DoShutDown();

  // In clear text the notifications say nothing about how the connection ends.
  peer_notified_ = false;
  receive_wanted_ = true;
  CSecureSocket::DoResumeSend();
  CSecureSocket::DoResumeReceive();
}

void CSslSocket::HandleTlsError() {
  if (IsOpen()) PumpOut();  // The alert tells the peer what went wrong.
  if (!tls_) return;
  OnTlsError();
  FreeSsl(TlsState::Failed);
  StirRandom();
  if (clear_text_refused_ || shut_down_wanted_) return DispatchClose(Ending::Broken);
  SetSendNotify(true);
  SetReceiveNotify(true);
}

void CSslSocket::AdvanceHandshake() {
  if (!CheckTimeLimit(HANDSHAKE_TIME_LIMIT)) return;
  int pumps_left = MAX_PUMPS_PER_CALL;
  for (TlsResult result; (result = tls_->Handshake()) != TlsResult::Done;) {
    if (!Serve(result, pumps_left)) return;
  }

  EnterPhase(Phase::Traffic);
  GetSlot().read = Wish::WhenReady;
  if (PumpOut()) ReportSend();
  if (tls_ && tls_->HasInput()) ReportReceive();
}

void CSslSocket::AdvanceClosing() {
  if (!CheckTimeLimit(CLOSING_TIME_LIMIT) || !SendCloseNotificationWhenDue() || !PumpOut()) return;
  if (shut_down_wanted_) return CSecureSocket::DoShutDown();

  // Many a peer takes our notification for the end of TLS and goes on in clear text at once.
  int pumps_left = MAX_PUMPS_PER_CALL;
  while (clear_text_refused_ || !tls_->IsClearTextNext()) {
    const TlsResult result = tls_->AwaitCloseNotification();
    if (result == TlsResult::Done) {
      peer_notified_ = true;
      break;
    }
    if (!Serve(result, pumps_left)) return;
  }
  HandleTlsClose();
}

bool CSslSocket::SendCloseNotificationWhenDue() {
  if (!notify_at_tick_) return true;
  if (!shut_down_wanted_ && CSocketEngine::GetTickCount() < *notify_at_tick_) return false;
  notify_at_tick_.reset();
  if (tls_->SendCloseNotification()) return true;
  HandleTlsError();
  return false;
}

bool CSslSocket::CheckTimeLimit(std::chrono::seconds limit) {
  if (CTime::Now() - phase_start_ >= limit) {
    HandleTlsError();
    return false;
  }
  CSecureSocket::DoSetSendNotify(true);
  return true;
}

void CSslSocket::StirRandom() const {
  const int64_t noise[] = {std::rand(), reinterpret_cast<intptr_t>(this),
                           CTime::Now().GetSeconds()};
  RAND_add(noise, sizeof noise, 0);
}

}  // namespace harbix
