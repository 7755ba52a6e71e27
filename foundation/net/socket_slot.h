#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/native_socket.h"
#include "platform/core/wake_event.h"

namespace harbix {

enum class SocketState {
  Idle,        ///< Created and bound.
  Connected,   ///< Data can flow both ways.
  Connecting,  ///< An outgoing connection is under way.
  Listening,   ///< Accepts connections.
  Draining,    ///< Our side is shut down; input is thrown away until the peer closes.
  Closed,      ///< The connection ended or never came about. Final.
};

/// When the polling thread is to report one direction of a socket. A report uses the wish up.
enum class Wish {
  None,
  NextTick,   ///< Nothing moved, so an answer at once would only come round again.
  WhenReady,  ///< The socket is really waiting: its readiness wakes the thread.
};

/// What the engine needs of the object that holds a slot. Called with the engine lock held.
class CSlotOwner {
 public:
  virtual void DispatchAccept() = 0;
  virtual void DispatchConnect(bool connected) = 0;
  virtual void DispatchSend() = 0;
  virtual void DispatchReceive() = 0;

  /// A draining socket has input, or the peer's close.
  virtual void DispatchDrain() = 0;

  /// A throttle period has ended.
  virtual void ThrottleTick() {}

  /// Closes the socket and gives the slot back, without an event.
  virtual void DoClose() = 0;

 protected:
  ~CSlotOwner() = default;
};

/// The engine's record of one socket. Guarded by the engine lock.
struct SocketSlot {
  os::CNativeSocket handle;
  CSlotOwner* owner = nullptr;
  SocketState state = SocketState::Idle;
  Wish read = Wish::None;  ///< For input, for a connection to accept, or for the peer's close.
  Wish write = Wish::None;
  os::Interest watched;  ///< What the wake event has been told to fire on.
  std::optional<uint16_t> bound_port;
  int draw_attempts_left = 0;  ///< For a port drawn from the range that turns out to be taken.

  /// Usable for data or for accepting.
  bool IsOpen() const {
    return state == SocketState::Connected || state == SocketState::Listening ||
           state == SocketState::Draining;
  }
};

}  // namespace harbix
