// How a TLS socket moves data and raises its owner's events.

#include "foundation/net/ssl_socket.h"

#include <algorithm>

namespace harbix {

void CSslSocket::RefuseClearText() {
  const CEngineLock lock;
  clear_text_refused_ = true;
}

bool CSslSocket::IsTlsEstablished() const {
  const CEngineLock lock;
  return IsInPhase(Phase::Traffic);
}

CertificateMatch CSslSocket::ComparePeerCertificate(const CSslSocket& other) const {
  const CEngineLock lock;
  if (!HasSlot()) return CertificateMatch::Undecided;
  const std::optional<PeerIdentity> ours = GetPeerIdentity();
  const std::optional<PeerIdentity> theirs = other.GetPeerIdentity();
  if (!ours && !theirs) return CertificateMatch::Same;
  if (!ours || !theirs) return CertificateMatch::Different;
  return ComparePeerIdentities(*ours, *theirs);
}

std::optional<PeerIdentity> CSslSocket::GetPeerIdentity() const {
  return tls_ ? tls_->GetPeerIdentity() : former_peer_;
}

bool CSslSocket::IsTlsActive() const {
  return CSecureSocket::IsTlsActive() && (tls_ || IsListening());
}

void CSslSocket::Reset() {
  CSecureSocket::Reset();
  tls_.reset();
  clear_text_refused_ = false;
  shut_down_wanted_ = false;
  peer_notified_ = false;
  notify_at_tick_.reset();
  clear_input_.clear();
  former_peer_.reset();
}

int CSslSocket::DoSend(Bytes data) {
  if (!tls_) return clear_text_refused_ ? SOCKET_FAILED : CSecureSocket::DoSend(data);
  send_wanted_ = true;
  if (phase_ != Phase::Traffic) return 0;

  Bytes rest = data;
  int pumps_left = MAX_PUMPS_PER_CALL;
  while (!rest.empty() && Serve(tls_->Write(rest), pumps_left)) {
  }
  if (tls_) PumpOut();
  return tls_ ? static_cast<int>(data.size() - rest.size()) : SOCKET_FAILED;
}

int CSslSocket::DoReceive(MutableBytes buffer) {
  if (!tls_) {
    if (clear_text_refused_) return 0;
    if (clear_input_.empty()) return CSecureSocket::DoReceive(buffer);
    const auto count = static_cast<int>(std::min(buffer.size(), clear_input_.size()));
    std::copy_n(clear_input_.begin(), count, buffer.begin());
    clear_input_.erase(clear_input_.begin(), clear_input_.begin() + count);
    return count;
  }
  if (phase_ != Phase::Traffic || buffer.empty()) {
    DoSetReceiveNotify(true);
    return 0;
  }

  // The socket is read only when the library has run dry, so the peer's close is never found while
  // plain data is still waiting.
  receive_wanted_ = true;
  MutableBytes rest = buffer;
  int pumps_left = MAX_PUMPS_PER_CALL;
  TlsResult result = TlsResult::Done;
  while (!rest.empty() && Serve(result = tls_->Read(rest), pumps_left)) {
  }
  if (result == TlsResult::Failed) return SOCKET_FAILED;
  const auto count = static_cast<int>(buffer.size() - rest.size());
  if (!tls_ || !peer_notified_) return count;
  if (count == 0) {
    EndInput();
  } else if (!IsPeerCloseHeld()) {
    ReportReceive();  // Nothing on the wire will bring the owner back to find the end.
  }
  return count;
}

/// The peer's close notification, once everything before it has been read, counts as the end of
/// its side: while that is held, the input ends and we go on sending; otherwise TLS ends.
void CSslSocket::EndInput() {
  receive_wanted_ = false;
  if (!IsPeerCloseHeld()) return StopTls();
  GetSlot().read = Wish::None;  // Whatever follows the notification is no longer TLS to us.
}

bool CSslSocket::HasInputToReport() const {
  return tls_->HasInput() || (peer_notified_ && !IsPeerCloseHeld());
}

bool CSslSocket::DoIsFlushed() {
  return !tls_ || (phase_ == Phase::Traffic && PumpOut());
}

void CSslSocket::DoSetReceiveNotify(bool notify) {
  receive_wanted_ = notify;
  if (!tls_ || (notify && phase_ == Phase::Traffic)) CSecureSocket::DoSetReceiveNotify(notify);

  // Input that we hold already makes no socket readable, but a writable one brings us a visit too.
  if (notify && (tls_ ? HasInputToReport() : !clear_input_.empty())) {
    CSecureSocket::DoSetSendNotify(true);
  }
}

void CSslSocket::DoSetSendNotify(bool notify) {
  send_wanted_ = notify;
  if (!tls_ || notify) CSecureSocket::DoSetSendNotify(notify);
}

void CSslSocket::DoResumeReceive() {
  if (!tls_) return CSecureSocket::DoResumeReceive();
  receive_wanted_ = true;
  if (phase_ == Phase::Traffic) ReportReceive();
}

void CSslSocket::DoResumeSend() {
  if (!tls_) return CSecureSocket::DoResumeSend();
  send_wanted_ = true;
  // The pump has a wish of its own while output is left, and reports when that has gone.
  if (phase_ == Phase::Traffic && tls_->GetOutput().empty()) ReportSend();
}

void CSslSocket::DispatchSend() {
  if (!tls_) {
    CSecureSocket::DispatchSend();
    if (!clear_input_.empty()) ReportReceive();
    return;
  }
  NoteWritable();
  if (phase_ == Phase::Handshake) return AdvanceHandshake();
  if (phase_ == Phase::Closing) return AdvanceClosing();
  if (PumpOut()) ReportSend();
  if (tls_ && HasInputToReport()) ReportReceive();
}

void CSslSocket::DispatchReceive() {
  if (!tls_) return CSecureSocket::DispatchReceive();
  if (phase_ == Phase::Handshake) return AdvanceHandshake();
  if (phase_ == Phase::Closing) return AdvanceClosing();
  ReportReceive();
}

bool CSslSocket::Serve(TlsResult result, int& pumps_left) {
  switch (result) {
    case TlsResult::Done:
      return true;
    case TlsResult::WantsOutput:
      return PumpOut();
    case TlsResult::WantsInput:
      PumpOut();  // The peer may be waiting for this before it says more.
      if (!tls_) return false;
      if (pumps_left-- > 0) return PumpIn();
      GetSlot().read = Wish::WhenReady;  // A peer that talks without pause must not keep the lock.
      return false;
    case TlsResult::PeerNotified:
      peer_notified_ = phase_ != Phase::Handshake;
      // During traffic the notification waits, like a close, for the data before it to be read.
      if (phase_ != Phase::Traffic) StopTls();
      return false;
    case TlsResult::Failed:
      HandleTlsError();
      return false;
  }
  return false;
}

bool CSslSocket::PumpOut() {
  for (Bytes output = tls_->GetOutput(); !output.empty(); output = tls_->GetOutput()) {
    const int count = CSecureSocket::DoSend(output);
    if (!tls_) return false;
    if (count == 0) {
      CSecureSocket::DoSetSendNotify(true);
      return false;
    }
    tls_->ConsumeOutput(count);
  }
  return true;
}

bool CSslSocket::PumpIn() {
  const int count = CSecureSocket::DoReceive(tls_->GetInputSpace());
  if (count > 0) tls_->CommitInput(count);
  return count > 0;
}

void CSslSocket::ReportSend() {
  if (std::exchange(send_wanted_, false)) OnSend();
}

void CSslSocket::ReportReceive() {
  if (std::exchange(receive_wanted_, false)) OnReceive();
}

}  // namespace harbix
