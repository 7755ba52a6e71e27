/*
 * Keeps one process-wide table of socket slots and runs the thread that tells their owners when a
 * socket is ready. A slot moves between a free and a used list, and its read and write wishes
 * decide whether a pass probes it. WatchSlot turns a wish into a watch that ends the thread's
 * sleep, while Wake marks a tick that also serves the postponed wishes. Startup has to fill the
 * free list before a slot can be handed out, and Cleanup closes the used slots before it stops the
 * thread.
 */
#include "foundation/net/socket_engine.h"

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "foundation/net/port_allocator.h"
#include "platform/core/exception.h"
#include "platform/core/host_names.h"

namespace harbix {
namespace {

struct EngineState {
  std::recursive_mutex lock;
  // The slots never move: both lists hold pointers into this array, and a slot's place in it is
  // the index that its watch fires with.
  std::array<SocketSlot, CSocketEngine::MAX_SOCKETS> slots;
  std::vector<SocketSlot*> free_slots;
  std::vector<SocketSlot*> used_slots;
  CPortAllocator ports;
  uint64_t bytes_sent = 0;
  uint64_t bytes_received = 0;
  uint64_t ticks = 0;
  bool stopping = false;

  // These work without the lock.
  std::optional<os::CWakeEvent> wake_event;
  std::atomic<bool> tick_due = false;
  std::thread polling_thread;
};

/// Never destroyed: the engine object may be static itself, and then outlive any other static.
EngineState& State() {
  static auto* const state = new EngineState;
  return *state;
}

void DispatchReadiness(SocketSlot& slot, const os::SocketProbe& probe) {
  if (slot.state == SocketState::Connecting) {
    if (probe.writable) slot.owner->DispatchConnect(!probe.exception);
    return;
  }
  if (probe.readable && slot.read == Wish::WhenReady) {
    // Used up before the handler runs, because the handler may set a new wish that must survive.
    slot.read = Wish::None;
    if (slot.state == SocketState::Connected) {
      slot.owner->DispatchReceive();
    } else if (slot.state == SocketState::Listening) {
      slot.owner->DispatchAccept();
    } else if (slot.state == SocketState::Draining) {
      slot.owner->DispatchDrain();
    }
  }
  if (probe.writable && slot.write == Wish::WhenReady) {
    slot.write = Wish::None;
    if (slot.state == SocketState::Connected) slot.owner->DispatchSend();
  }
}

/// Dispatching never takes or frees a slot, so the table stands still during a pass.
void PollSockets(bool tick) {
  if (tick) ++State().ticks;
  std::vector<SocketSlot*> waiting;
  std::vector<os::SocketProbe> probes;
  for (SocketSlot* slot : State().used_slots) {
    // A postponed wish is promoted and probed in the same pass, so a socket that is ready by then
    // gets its event on this tick.
    if (tick && slot->read == Wish::NextTick) slot->read = Wish::WhenReady;
    if (tick && slot->write == Wish::NextTick) slot->write = Wish::WhenReady;
    if (slot->read == Wish::WhenReady || slot->write == Wish::WhenReady) {
      waiting.push_back(slot);
      probes.push_back({.socket = &slot->handle});
    }
  }
  if (waiting.empty() || !os::ProbeSockets(probes)) return;

  for (size_t i = waiting.size(); i-- > 0;) {
    DispatchReadiness(*waiting[i], probes[i]);
    // Re-arms the watch for a wish that the handler renewed, and arms the first one for a promoted
    // wish that is not ready yet.
    CSocketEngine::WatchSlot(*waiting[i]);
  }
}

void SocketPollThread() {
  EngineState& state = State();
  while (true) {
    try {
      const std::vector<uint32_t> fired = state.wake_event->Wait();
      const CEngineLock lock;
      if (state.stopping) return;
      // A watch that fired counts as spent; left on record, it would make WatchSlot skip arming
      // the next one.
      for (const uint32_t index : fired) state.slots[index].watched = {};
      PollSockets(state.tick_due.exchange(false));
    } catch (const CMemoryException&) {
      continue;  // The wishes stand, and the next tick looks at all of them again.
    }
  }
}

}  // namespace

CEngineLock::CEngineLock() : guard_(State().lock) {}

CSocketEngine::~CSocketEngine() {
  CSocketEngine::Cleanup();
}

bool CSocketEngine::Startup() {
  const CEngineLock lock;
  EngineState& state = State();
  if (state.polling_thread.joinable()) return false;
  try {
    // A slot is in one list at a time, so with this room neither list has to allocate, and perhaps
    // fail, when a slot is taken or freed.
    state.free_slots.reserve(MAX_SOCKETS);
    state.used_slots.reserve(MAX_SOCKETS);
    state.stopping = false;
    state.wake_event.emplace();
    state.polling_thread = std::thread(SocketPollThread);
  } catch (const CException&) {
    return false;
  }
  // Filled only once the thread runs, so a failed start leaves AllocSocketSlot with nothing to
  // give. Slots are taken from the back, so slot 511 goes first.
  for (SocketSlot& slot : state.slots) state.free_slots.push_back(&slot);
  started_ = true;
  return true;
}

void CSocketEngine::Cleanup() {
  // An engine object that never started must not stop the one that did.
  if (!std::exchange(started_, false)) return;
  EngineState& state = State();
  {
    // Released before the join below: the thread needs this lock to see `stopping`, and would
    // otherwise never end.
    const CEngineLock lock;
    while (!state.used_slots.empty()) state.used_slots.back()->owner->DoClose();
    state.free_slots.clear();
    state.ports = {};
    state.bytes_sent = state.bytes_received = 0;
    state.stopping = true;
  }
  state.wake_event->Signal();
  state.polling_thread.join();
  state.wake_event.reset();
}

void CSocketEngine::Wake() {
  if (!started_) return;
  State().tick_due = true;
  State().wake_event->Signal();
}

void CSocketEngine::SetPortRange(uint16_t low, uint16_t high) {
  const CEngineLock lock;
  State().ports.SetRange(low, high);
}

void CSocketEngine::SetUsePortRange(bool use_range) {
  const CEngineLock lock;
  State().ports.SetUseRange(use_range);
}

std::optional<uint16_t> CSocketEngine::PickRangePort() {
  const CEngineLock lock;
  return State().ports.Pick();
}

void CSocketEngine::MarkRangePort(uint16_t port, bool bound) {
  const CEngineLock lock;
  State().ports.Mark(port, bound);
}

uint64_t CSocketEngine::GetTotalBytesReceived() {
  const CEngineLock lock;
  return State().bytes_received;
}

uint64_t CSocketEngine::GetTotalBytesSent() {
  const CEngineLock lock;
  return State().bytes_sent;
}

size_t CSocketEngine::GetSocketCount() {
  const CEngineLock lock;
  return State().used_slots.size();
}

SocketSlot* CSocketEngine::AllocSocketSlot(CSlotOwner& owner) {
  EngineState& state = State();
  if (state.free_slots.empty()) {
    os::SetLastSocketError(std::errc::too_many_files_open);
    return nullptr;
  }
  SocketSlot* slot = state.free_slots.back();
  state.free_slots.pop_back();
  state.used_slots.push_back(slot);
  slot->owner = &owner;
  return slot;
}

void CSocketEngine::FreeSocketSlot(SocketSlot& slot) {
  EngineState& state = State();
  // Has to come first, because the reset below forgets the port.
  if (slot.bound_port) state.ports.Mark(*slot.bound_port, false);
  slot = {};
  // Keeps the order of the rest, which GetUsedSlots promises to be oldest first.
  std::erase(state.used_slots, &slot);
  state.free_slots.push_back(&slot);
}

bool CSocketEngine::CreateAndBind(SocketSlot& slot, CStringView address, uint16_t port) {
  const std::optional<uint32_t> local = address.empty() ? 0 : os::ParseAddress(address);
  if (!local) {
    os::SetLastSocketError(std::errc::invalid_argument);
    return false;
  }
  slot.handle = os::CNativeSocket::Create();
  if (!slot.handle) return false;
  slot.bound_port = State().ports.Bind(slot.handle, {*local, port}, slot.draw_attempts_left);
  return slot.bound_port.has_value();
}

bool CSocketEngine::Listen(SocketSlot& slot, int backlog) {
  if (!slot.bound_port) return slot.handle.Listen(backlog);
  const std::optional<uint16_t> port =
      State().ports.Listen(slot.handle, *slot.bound_port, slot.draw_attempts_left, backlog);
  slot.watched = {};  // The handle may be a new one.
  // After a failure the old port stays on record, so that FreeSocketSlot still releases it.
  if (port) slot.bound_port = port;
  return port.has_value();
}

void CSocketEngine::WatchSlot(SocketSlot& slot) {
  // Only WhenReady counts; a NextTick wish is left to the tick. With read watched and both wanted,
  // both are asked for anew; with both watched and only read wanted, nothing is done.
  const os::Interest wanted{slot.read == Wish::WhenReady, slot.write == Wish::WhenReady};
  // A watch for more than is wanted may stay: at worst it costs one pass that finds nothing.
  if ((!wanted.read || slot.watched.read) && (!wanted.write || slot.watched.write)) return;

  EngineState& state = State();
  const auto index = static_cast<uint32_t>(&slot - state.slots.data());
  if (state.wake_event->Watch(slot.handle, wanted, index)) slot.watched = wanted;
}

uint64_t CSocketEngine::GetTickCount() {
  return State().ticks;
}

void CSocketEngine::CountBytes(uint64_t sent, uint64_t received) {
  State().bytes_sent += sent;
  State().bytes_received += received;
}

std::span<SocketSlot* const> CSocketEngine::GetUsedSlots() {
  return State().used_slots;
}

}  // namespace harbix
