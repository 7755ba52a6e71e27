/*
 * Takes a socket through its life, from binding through connecting, listening or accepting to
 * transfer, draining and close, by setting the state and the two wishes of its engine slot. Public
 * operations take the engine lock and call the Do steps, the polling thread comes in through the
 * Dispatch calls, and both can raise the On events. A send that was cut short sets send_blocked_,
 * which holds back OnSend until the thread finds room. A socket must be created, or filled by
 * Accept, before it can be used.
 */
#include "foundation/net/socket_ex.h"

#include <algorithm>
#include <array>

#include "platform/core/host_names.h"

namespace harbix {
namespace {

constexpr int SEND_BUFFER_SIZE = 8192;
constexpr size_t DRAIN_BLOCK_SIZE = 16384;

std::optional<SocketAddress> ToSocketAddress(std::optional<os::Endpoint> endpoint) {
  if (!endpoint) return std::nullopt;
  return SocketAddress{os::AddressToText(endpoint->address), endpoint->port};
}

std::optional<uint32_t> ResolveHost(CStringView host) {
  if (const auto address = os::ParseAddress(host)) return address;
  const std::vector<uint32_t> addresses = os::LookUpHost(host);
  if (addresses.empty()) return std::nullopt;
  return addresses.front();
}

}  // namespace

// The operation may have closed the socket, hence the check. The lock is a member, so it is
// released only after this body.
CSocketEx::COperation::~COperation() {
  if (socket_.HasSlot()) CSocketEngine::WatchSlot(socket_.GetSlot());
}

// Taking the lock waits out a pass in progress on the polling thread; once the slot is freed, it
// no longer points to this object.
CSocketEx::~CSocketEx() {
  const CEngineLock lock;
  CSocketEx::DoClose();
}

bool CSocketEx::Create(uint16_t port, CStringView address) {
  const CEngineLock lock;
  DoClose();
  Reset();
  slot_ = CSocketEngine::AllocSocketSlot(*this);
  if (!HasSlot() || !CSocketEngine::CreateAndBind(*slot_, address, port)) {
    DoClose();
    return false;
  }
  SetOptions();
  return true;
}

bool CSocketEx::Connect(CStringView host, uint16_t port) {
  const COperation operation(*this);
  return IsInState(SocketState::Idle) && DoConnect(host, port);
}

bool CSocketEx::Listen(int backlog) {
  const COperation operation(*this);
  if (!IsInState(SocketState::Idle) && !IsListening()) return false;
  if (!CSocketEngine::Listen(*slot_, backlog)) {
    DoClose();
    return false;
  }
  SetState(SocketState::Listening);
  slot_->read = Wish::WhenReady;
  return true;
}

bool CSocketEx::Accept(CSocketEx& connection) {
  const COperation on_listener(*this);
  const COperation on_connection(connection);
  if (!IsListening()) return false;

  // A connection that could not be taken is still there, and would be reported again and again.
  const bool accepted = DoAccept(connection);
  slot_->read = accepted ? Wish::WhenReady : Wish::NextTick;
  // A new connection has room, so a plain socket gets its first OnSend inside this call; OnReceive
  // is left to the polling thread.
  if (accepted) connection.DoResumeSend();
  return accepted;
}

int CSocketEx::Send(Bytes data) {
  const COperation operation(*this);
  if (!IsOpen()) return SOCKET_FAILED;
  const int count = DoSend(data);
  // OnSend runs inside Send, and a handler that sends again nests. That ends when a send is cut
  // short: if 600 of 1000 bytes are taken, send_blocked_ is set and only the write wish remains.
  if (count > 0 && IsInState(SocketState::Connected)) DoResumeSend();
  return count;
}

int CSocketEx::Receive(MutableBytes buffer) {
  const COperation operation(*this);
  if (!HasSlot()) return SOCKET_FAILED;
  if (!IsInState(SocketState::Connected)) return 0;
  const int count = DoReceive(buffer);
  if (count <= 0 || !IsInState(SocketState::Connected)) return count;

  if (static_cast<size_t>(count) == buffer.size()) {
    DoResumeReceive();  // A full buffer means that more is likely to be waiting.
  } else {
    slot_->read = Wish::WhenReady;
  }
  return count;
}

void CSocketEx::ShutDown() {
  const COperation operation(*this);
  if (HasSlot()) DoShutDown();
}

void CSocketEx::HoldPeerClose(bool hold) {
  const CEngineLock lock;
  peer_close_held_ = hold;
}

void CSocketEx::Close() {
  const CEngineLock lock;
  DoClose();
}

bool CSocketEx::IsFlushed() {
  const COperation operation(*this);
  return HasSlot() && DoIsFlushed();
}

void CSocketEx::SetReceiveNotify(bool notify) {
  const COperation operation(*this);
  // A draining socket is left out: its read wish belongs to the drain, and switching it off would
  // miss the peer's close.
  if (IsInState(SocketState::Connected) || IsListening()) DoSetReceiveNotify(notify);
}

void CSocketEx::SetSendNotify(bool notify) {
  const COperation operation(*this);
  if (IsInState(SocketState::Connected)) DoSetSendNotify(notify);
}

void CSocketEx::ResumeReceive() {
  const COperation operation(*this);
  if (IsInState(SocketState::Connected)) DoResumeReceive();
}

void CSocketEx::ResumeSend() {
  const COperation operation(*this);
  if (IsInState(SocketState::Connected)) DoResumeSend();
}

bool CSocketEx::IsOpen() const {
  const CEngineLock lock;
  return HasSlot() && slot_->IsOpen();
}

bool CSocketEx::IsListening() const {
  const CEngineLock lock;
  return IsInState(SocketState::Listening);
}

std::optional<SocketAddress> CSocketEx::GetSockName() const {
  const CEngineLock lock;
  return HasSlot() ? ToSocketAddress(slot_->handle.GetLocalEndpoint()) : std::nullopt;
}

std::optional<SocketAddress> CSocketEx::GetPeerName() const {
  const CEngineLock lock;
  return IsOpen() ? ToSocketAddress(slot_->handle.GetPeerEndpoint()) : std::nullopt;
}

Ending CSocketEx::GetEnding() const {
  const CEngineLock lock;
  return ending_;
}

uint64_t CSocketEx::GetBytesSent() const {
  const CEngineLock lock;
  return bytes_sent_;
}

uint64_t CSocketEx::GetBytesReceived() const {
  const CEngineLock lock;
  return bytes_received_;
}

bool CSocketEx::LostOutput() const {
  const CEngineLock lock;
  return IsInState(SocketState::Closed) && slot_->handle.HasUnsentBytes();
}

uint64_t CSocketEx::GetBytesDelivered() const {
  const CEngineLock lock;
  if (!HasSlot() || !slot_->handle) return 0;
  // With 5000 bytes sent and 1200 unacknowledged, 3800 were delivered. The cap matters after a
  // shutdown with nothing sent: 0 minus the one extra byte would wrap round.
  return bytes_sent_ - std::min<uint64_t>(slot_->handle.GetUnacknowledgedBytes(), bytes_sent_);
}

// Not called by Close, so the ending and the totals stay readable until the next Create or Accept.
void CSocketEx::Reset() {
  send_blocked_ = false;
  peer_close_held_ = false;
  ending_ = Ending::None;
  bytes_sent_ = 0;
  bytes_received_ = 0;
}

void CSocketEx::SetOptions() {
  slot_->handle.ReserveSendBuffer(SEND_BUFFER_SIZE);
}

bool CSocketEx::DoConnect(CStringView host, uint16_t port) {
  const std::optional<uint32_t> address = ResolveHost(host);
  if (!address || !slot_->handle.Connect({*address, port})) {
    DoClose();
    return false;
  }
  SetState(SocketState::Connecting);
  // A finished attempt shows as writable; without this wish no pass would probe the socket, and
  // OnConnect would never come.
  slot_->write = Wish::WhenReady;
  return true;
}

bool CSocketEx::DoAccept(CSocketEx& connection) {
  connection.DoClose();
  connection.Reset();
  connection.slot_ = CSocketEngine::AllocSocketSlot(connection);
  // The slot is taken before the connection: with none free, the connection stays in the host's
  // queue for a later try.
  if (!connection.HasSlot()) return false;

  SocketSlot& slot = connection.GetSlot();
  // bound_port stays empty: the port is the listener's, and freeing this slot must not release it.
  slot.handle = slot_->handle.Accept();
  if (!slot.handle) {
    connection.DoClose();
    return false;
  }
  connection.SetOptions();
  connection.SetState(SocketState::Connected);
  slot.read = Wish::WhenReady;
  return true;
}

int CSocketEx::DoSend(Bytes data) {
  if (data.empty()) return 0;
  const auto [status, count] = slot_->handle.Send(data);
  if (status == os::TransferStatus::Failed) {
    DispatchClose(Ending::Broken);
    return SOCKET_FAILED;
  }
  send_blocked_ = count < data.size();
  // The socket is now known to be full, so a postponed wish can wait for real readiness instead of
  // the tick.
  if (send_blocked_ && slot_->write == Wish::NextTick) slot_->write = Wish::WhenReady;
  bytes_sent_ += count;
  CSocketEngine::CountBytes(count, 0);
  return static_cast<int>(count);
}

int CSocketEx::DoReceive(MutableBytes buffer) {
  if (buffer.empty()) return 0;
  const auto [status, count] = slot_->handle.Receive(buffer);
  if (status == os::TransferStatus::Failed) {
    DispatchClose(Ending::Broken);
    return SOCKET_FAILED;
  }
  if (status == os::TransferStatus::PeerClosed) {
    if (!peer_close_held_) {
      DispatchClose(Ending::InOrder);
    } else {
      slot_->read = Wish::None;  // The end stays readable for good: watching it would only spin.
    }
  }
  if (status == os::TransferStatus::WouldBlock) slot_->read = Wish::WhenReady;
  bytes_received_ += count;
  CSocketEngine::CountBytes(0, count);
  return static_cast<int>(count);
}

void CSocketEx::DoShutDown() {
  if (IsInState(SocketState::Connected)) {
    slot_->handle.ShutDownSending();
    SetState(SocketState::Draining);
    slot_->read = Wish::WhenReady;
    slot_->write = Wish::None;
  } else if (IsInState(SocketState::Listening)) {
    DispatchClose(Ending::InOrder);
  }
}

bool CSocketEx::SetState(SocketState state) {
  const SocketState current = slot_->state;
  const bool allowed = current == SocketState::Draining ? state == SocketState::Closed
                                                        : current != SocketState::Closed;
  if (allowed) slot_->state = state;
  return slot_->state == state;
}

void CSocketEx::DoClose() {
  if (HasSlot()) CSocketEngine::FreeSocketSlot(*std::exchange(slot_, nullptr));
}

void CSocketEx::DoSetReceiveNotify(bool notify) {
  // Wish runs from None over NextTick to WhenReady, so max never weakens a wish: WhenReady stays,
  // None becomes NextTick.
  slot_->read = notify ? std::max(slot_->read, Wish::NextTick) : Wish::None;
}

void CSocketEx::DoSetSendNotify(bool notify) {
  // A socket with room would be writable at once, again and again; only one known to be full may
  // wait for readiness.
  const Wish wish = send_blocked_ ? Wish::WhenReady : Wish::NextTick;
  slot_->write = notify ? std::max(slot_->write, wish) : Wish::None;
}

void CSocketEx::DoResumeReceive() {
  // Cleared first, so that whatever the handler wishes for stands. If it neither receives nor
  // asks, no further event comes until the owner calls again.
  slot_->read = Wish::None;
  OnReceive();
}

void CSocketEx::DoResumeSend() {
  slot_->write = send_blocked_ ? Wish::WhenReady : Wish::None;
  if (!send_blocked_) OnSend();
}

void CSocketEx::DispatchConnect(bool connected) {
  SetState(connected ? SocketState::Connected : SocketState::Closed);
  slot_->read = slot_->write = connected ? Wish::WhenReady : Wish::None;
  // A failed attempt is reported by OnConnect(false) alone, without OnClose.
  if (!connected) ending_ = Ending::Broken;
  OnConnect(connected);
}

void CSocketEx::DispatchSend() {
  // Comes first: otherwise a ResumeSend in the handler would still find the socket full and raise
  // nothing.
  NoteWritable();
  OnSend();
}

void CSocketEx::DispatchDrain() {
  std::array<uint8_t, DRAIN_BLOCK_SIZE> discarded;
  // One block per pass, so that a peer that keeps sending cannot hold the lock. What is discarded
  // is not counted as received.
  const os::TransferStatus status = slot_->handle.Receive(discarded).status;
  if (status == os::TransferStatus::PeerClosed) {
    DispatchClose(Ending::InOrder);
  } else if (status == os::TransferStatus::Failed) {
    DispatchClose(Ending::Broken);
  } else {
    slot_->read = Wish::WhenReady;
  }
}

void CSocketEx::DispatchClose(Ending ending) {
  // Lets OnClose come only once per connection, since Closed does not count as open.
  if (!IsOpen()) return;
  SetState(SocketState::Closed);
  slot_->read = slot_->write = Wish::None;
  ending_ = ending;
  // Last, because the handler may close the socket and leave slot_ null.
  OnClose();
}

}  // namespace harbix
