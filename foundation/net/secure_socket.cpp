#include "foundation/net/secure_socket.h"

#include <algorithm>

#include "foundation/net/tick_socket_engine.h"

namespace harbix {
namespace {

constexpr int MAX_PLAIN_CHUNK = 65535;
constexpr uint64_t CALLS_PER_QUOTA = 3;

}  // namespace

bool CSecureSocket::CreateEx(uint16_t port, CStringView address,
                             PeerCertificateMode peer_certificate_mode) {
  const CEngineLock lock;
  if (!Create(port, address)) return false;
  peer_certificate_mode_ = peer_certificate_mode;
  return true;
}

bool CSecureSocket::IsSecure() const {
  const CEngineLock lock;
  return tls_mode_ != TlsMode::None;
}

TlsState CSecureSocket::GetTlsState() const {
  const CEngineLock lock;
  return tls_state_;
}

void CSecureSocket::SetUnthrottled(bool unthrottled) {
  const CEngineLock lock;
  unthrottled_ = unthrottled;
}

bool CSecureSocket::CanTransfer() const {
  const CEngineLock lock;
  return unthrottled_ || bytes_used_ < CTickSocketEngine::GetThrottleQuota();
}

int CSecureSocket::GetTlsInfoA() const {
  const CEngineLock lock;
  return IsTlsActive() ? DoGetTlsInfoA() : 0;
}

int CSecureSocket::GetTlsInfoB() const {
  const CEngineLock lock;
  return IsTlsActive() ? DoGetTlsInfoB() : 0;
}

int CSecureSocket::GetMaxChunk() const {
  const CEngineLock lock;
  return IsTlsActive() ? DoGetMaxChunk() : MAX_PLAIN_CHUNK;
}

void CSecureSocket::Reset() {
  CSocketEx::Reset();
  ClearTls();
  ClearThrottle();
}

bool CSecureSocket::DoAccept(CSocketEx& connection) {
  if (!CSocketEx::DoAccept(connection)) return false;
  if (auto* secure = dynamic_cast<CSecureSocket*>(&connection)) {
    secure->peer_certificate_mode_ = peer_certificate_mode_;
  }
  return true;
}

int CSecureSocket::DoSend(Bytes data) {
  const size_t budget = GetBudget(data.size());
  if (budget > 0) return Charge(CSocketEx::DoSend(data.first(budget)));
  CSocketEx::DoSetSendNotify(true);
  return 0;
}

int CSecureSocket::DoReceive(MutableBytes buffer) {
  const size_t budget = GetBudget(buffer.size());
  if (budget > 0) return Charge(CSocketEx::DoReceive(buffer.first(budget)));
  CSocketEx::DoSetReceiveNotify(true);
  return 0;
}

void CSecureSocket::ThrottleTick() {
  bytes_used_ -= std::min<uint64_t>(bytes_used_, CTickSocketEngine::GetThrottleQuota());
}

void CSecureSocket::SetTls(TlsMode mode, TlsState state) {
  tls_mode_ = mode;
  tls_state_ = state;
}

void CSecureSocket::ClearTls() {
  SetTls(TlsMode::None, TlsState::None);
  peer_certificate_mode_ = PeerCertificateMode::None;
}

void CSecureSocket::ClearThrottle() {
  bytes_used_ = 0;
  unthrottled_ = false;
}

size_t CSecureSocket::GetBudget(size_t wanted) const {
  if (unthrottled_ || !CTickSocketEngine::IsThrottleEnabled()) return wanted;
  const uint64_t quota = CTickSocketEngine::GetThrottleQuota();
  if (bytes_used_ >= quota) return 0;
  return std::min<uint64_t>({wanted, quota / CALLS_PER_QUOTA, quota - bytes_used_});
}

int CSecureSocket::Charge(int count) {
  if (count > 0) bytes_used_ += count;
  return count;
}

}  // namespace harbix
