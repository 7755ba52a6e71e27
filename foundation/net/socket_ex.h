#pragma once

#include <cstdint>
#include <optional>

#include "foundation/net/socket_engine.h"
#include "platform/core/bytes.h"
#include "platform/core/text.h"

namespace harbix {

/// What `Send` and `Receive` return when the connection is of no further use.
inline constexpr int SOCKET_FAILED = -1;

struct SocketAddress {
  CString address;  ///< Dotted.
  uint16_t port = 0;
};

enum class Ending {
  None,     ///< The connection has not ended.
  InOrder,  ///< The peer closed it, and everything it sent has been delivered.
  Broken,   ///< A reset, a socket error, or a failure of the layers above.
};

/// A non-blocking TCP socket over one slot of the socket engine.
///
/// Public operations take the engine lock and leave the work to `Do` operations, which subclasses
/// replace. The `On` events come with that lock held, on either thread, and must not block. A
/// class that implements them closes the socket in its destructor.
///
/// Events are one-shot, and this class alone decides when the next one comes:
///
///  - After `Send` or `Receive` moved bytes: at once if the socket can go on, otherwise as soon as
///    it is ready again.
///  - After `ResumeSend` or `ResumeReceive`, "I have work to do": at once, unless the socket is
///    known to be full.
///  - After `SetSendNotify` or `SetReceiveNotify`, "tell me again": as soon as a socket that is
///    really waiting turns ready, and otherwise at the next tick, so that no handler can spin.
///
/// An event may find nothing to do; handlers take that in their stride.
class CSocketEx : protected CSlotOwner {
 public:
  CSocketEx() = default;
  CSocketEx(const CSocketEx&) = delete;
  CSocketEx& operator=(const CSocketEx&) = delete;
  virtual ~CSocketEx();

  /// Closes what the object held and binds a new socket; see `CSocketEngine::CreateAndBind`.
  bool Create(uint16_t port, CStringView address = {});

  /// True when the attempt is under way; `OnConnect` tells how it went. Like `Listen`, it closes
  /// the socket when it fails.
  bool Connect(CStringView host, uint16_t port);
  bool Listen(int backlog);

  /// Closes `connection` and makes it the next waiting connection.
  bool Accept(CSocketEx& connection);

  /// Returns how many bytes were taken, 0 when there is no room now, or `SOCKET_FAILED`.
  int Send(Bytes data);

  /// Returns how many bytes arrived, 0 when there are none (now, or any more), or `SOCKET_FAILED`.
  /// The end of the connection is reported by `OnClose`.
  int Receive(MutableBytes buffer);

  /// Ends our side. Input is thrown away from now on, and `OnClose` follows the peer's close.
  void ShutDown();

  /// While held, a peer that ends its side in order only ends the input: `Receive` returns 0 and
  /// the socket can still send, with no event. Once let go, the next `Receive` finds the close and
  /// reports it. A reset or an error ends the connection all the same. A new connection starts
  /// with nothing held. Under TLS the peer's close notification counts as such an end.
  void HoldPeerClose(bool hold);

  /// Raises no event. The object can be used again.
  void Close();

  /// Whether everything that `Send` took has been handed to the network.
  bool IsFlushed();

  void SetReceiveNotify(bool notify);
  void SetSendNotify(bool notify);
  void SetAcceptNotify(bool notify) { SetReceiveNotify(notify); }
  void ResumeReceive();
  void ResumeSend();

  bool IsOpen() const;
  bool IsListening() const;
  std::optional<SocketAddress> GetSockName() const;
  std::optional<SocketAddress> GetPeerName() const;

  /// These three describe the last connection until the next one begins.
  Ending GetEnding() const;
  uint64_t GetBytesSent() const;
  uint64_t GetBytesReceived() const;

  /// Whether the connection broke with bytes still on their way out. Valid until `Close`.
  bool LostOutput() const;

  /// How much of what was sent the peer has acknowledged: it grows while a slow reader drains the
  /// host's buffers, long after the last `Send`. A shut-down side counts one byte until the peer
  /// has acknowledged that too. Valid until `Close`.
  uint64_t GetBytesDelivered() const;

 protected:
  /// Holds the engine lock for one public operation, then tells the engine what that wished for.
  class COperation {
   public:
    explicit COperation(CSocketEx& socket) : socket_(socket) {}
    ~COperation();

   private:
    CEngineLock lock_;
    CSocketEx& socket_;
  };

  virtual void OnAccept() = 0;
  virtual void OnConnect(bool connected) = 0;
  virtual void OnSend() = 0;
  virtual void OnReceive() = 0;
  virtual void OnClose() = 0;

  // Everything below expects the engine lock to be held.

  /// Forgets the last connection.
  virtual void Reset();
  virtual bool DoAccept(CSocketEx& connection);
  virtual int DoSend(Bytes data);
  virtual int DoReceive(MutableBytes buffer);
  virtual void DoShutDown();
  void DoClose() override;
  virtual bool DoIsFlushed() { return true; }
  virtual void DoSetReceiveNotify(bool notify);
  virtual void DoSetSendNotify(bool notify);
  virtual void DoResumeReceive();
  virtual void DoResumeSend();

  void DispatchAccept() override { OnAccept(); }
  void DispatchConnect(bool connected) override;
  void DispatchSend() override;
  void DispatchReceive() override { OnReceive(); }
  void DispatchDrain() override;
  virtual void DispatchClose(Ending ending);

  /// Every change of state goes through here: a socket whose sending side is shut down can only
  /// close, and a closed one stays closed. True when the socket is now in `state`.
  bool SetState(SocketState state);

  bool HasSlot() const { return slot_ != nullptr; }
  bool IsPeerCloseHeld() const { return peer_close_held_; }
  bool IsInState(SocketState state) const { return slot_ != nullptr && slot_->state == state; }
  SocketSlot& GetSlot() { return *slot_; }

  /// The polling thread found room to send.
  void NoteWritable() { send_blocked_ = false; }

 private:
  bool DoConnect(CStringView host, uint16_t port);
  void SetOptions();

  SocketSlot* slot_ = nullptr;
  bool send_blocked_ = false;
  bool peer_close_held_ = false;
  Ending ending_ = Ending::None;
  uint64_t bytes_sent_ = 0;
  uint64_t bytes_received_ = 0;
};

}  // namespace harbix
