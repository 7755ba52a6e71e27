// Who gets a session, and how sessions return to the pool.

#include <algorithm>

#include "engine/access/address_filter.h"
#include "engine/controller/harbix_controller.h"
#include "engine/settings/setting_keys.h"
#include "engine/settings/setting_readers.h"
#include "engine/throttle/throttle_socket_engine.h"
#include "platform/core/exception.h"

namespace harbix {

size_t CHarbixController::GetLoginsPerIp() const {
  return GetPositiveSetting(GetSettings(), setting::NET_LOGINS_PER_IP);
}

size_t CHarbixController::CountSessionsFrom(CStringView address) const {
  return std::ranges::count_if(pool_.GetActive(), [address](const auto& active) {
    return IsConnectedTo(*active.session, address);
  });
}

void CHarbixController::OnAccept(CFtpSocket* socket) {
  thread_.AssertCurrent();
  CFtpControlConnection::OnAccept(socket);
  if (socket != GetListenSocket() && socket != &second_listen_socket_) return;

  // Without a session or a place to refuse it from, the newcomer waits in the backlog.
  if (!HasFreeSession() && !rejection_.HasRoom()) return socket->SetAcceptNotify(true);
  try {
    if (!AcceptIncoming(*socket)) ++counters_.rejected;
  } catch (const CException&) {
    socket->SetAcceptNotify(true);
  }
}

void CHarbixController::UpdateSessionRecord(CHarbixConnection& session) {
  pool_.UpdateRecord(session);
}

void CHarbixController::ReleaseConnection(CHarbixConnection& session) {
  thread_.AssertCurrent();
  if (!pool_.Release(session)) return;
  ++counters_.EndedBy(session.GetCloseReason());
  CThrottleSocketEngine::SetActiveSessionCount(GetActiveSessionCount());
}

bool CHarbixController::AcceptIncoming(CFtpSocket& listener) {
  CHarbixConnection* session = pool_.GetNextFree();
  if (session == nullptr) {
    rejection_.TurnAway(listener);
    return false;
  }

  session->CloseSockets();
  CFtpSocket& control = session->GetControlSocket();
  const auto peer = listener.Accept(control) ? control.GetPeerName() : std::nullopt;
  if (!peer || !IsAddressAllowed(peer->address) ||
      CountSessionsFrom(peer->address) >= GetLoginsPerIp()) {
    control.Close();
    return false;
  }

  pool_.StartNextFree(++counters_.accepted, peer->address);
  CThrottleSocketEngine::SetActiveSessionCount(GetActiveSessionCount());
  return true;
}

bool CHarbixController::HasFreeSession() {
  if (pool_.GetNextFree() == nullptr) ReclaimClosedSessions();
  return pool_.GetNextFree() != nullptr;
}

/// A closed session would hand itself back within a second, but a newcomer needs its place now.
void CHarbixController::ReclaimClosedSessions() {
  for (const auto& session : pool_.GetAll()) {
    CFtpSocket& control = session->GetControlSocket();
    if (control.IsOpen()) continue;
    // The news of the close may still be in the queue, behind the newcomer.
    if (!session->HasEnded()) session->OnClose(&control);
    ReleaseConnection(*session);
  }
}

}  // namespace harbix
