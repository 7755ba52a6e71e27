#pragma once

#include <cstdint>

#include "foundation/net/socket_ex.h"
#include "foundation/util/fifo_buffer.h"

namespace harbix {

enum StreamState : uint32_t {
  FTP_STREAM_OPEN = 0x1,        ///< Ready, with no transfer.
  FTP_STREAM_ACTIVE = 0x2,      ///< A transfer or a session runs.
  FTP_STREAM_DONE = 0x4,        ///< Everything was produced and has left the socket.
  FTP_STREAM_FILE_ERROR = 0x8,  ///< A file operation failed.
  FTP_STREAM_SHUT = 0x10,       ///< The socket's sending side was shut down.
};

/// The base of everything that moves bytes between a socket and the engine's buffers. A stream is
/// used for one transfer after another, each from `Begin` to `Abort`, and does not own its socket.
///
/// User-interface thread only. Whatever sends or receives throws `CUserException` when the socket
/// fails. A stream that could not finish has always asked its socket for the next event.
class CFtpStream {
 public:
  explicit CFtpStream(CSocketEx* socket = nullptr) : socket_(socket) {}
  CFtpStream(const CFtpStream&) = delete;
  CFtpStream& operator=(const CFtpStream&) = delete;
  virtual ~CFtpStream() = default;

  void SetSocket(CSocketEx* socket) { socket_ = socket; }
  CSocketEx* GetSocket() const { return socket_; }

  void Begin();
  void Abort() { Reset(); }

  /// Ends the socket's sending side.
  void Shutdown();

  /// Sends what is waiting and asks for a send event. True when all of it has left the socket.
  /// With `final`, nothing more will be sent in this transfer.
  virtual bool Flush(bool final);

  uint32_t GetState() const { return state_; }
  bool HasState(StreamState bit) const { return (state_ & bit) != 0; }

  /// Active and not shut down.
  bool IsTransferring() const { return HasState(FTP_STREAM_ACTIVE) && !HasState(FTP_STREAM_SHUT); }

  /// Done, and without a file error.
  bool IsDelivered() const { return HasState(FTP_STREAM_DONE) && !HasState(FTP_STREAM_FILE_ERROR); }

  /// What passed through the socket since `Begin`.
  uint64_t GetBytesSent() const { return bytes_sent_; }
  uint64_t GetBytesReceived() const { return bytes_received_; }

 protected:
  void Open() { state_ = FTP_STREAM_OPEN; }
  void AddState(StreamState bit) { state_ |= bit; }

  /// Lets go of everything that belongs to the last transfer, except its byte counts.
  virtual void Reset() { Open(); }

  /// Both return how many bytes moved, which may be none.
  virtual size_t Send(Bytes data);
  virtual size_t Receive(MutableBytes buffer);
  size_t SendBuffer(CFifoBuffer& buffer);
  size_t ReceiveIntoBuffer(CFifoBuffer& buffer);

  /// Sends from `buffer`, and says whether it is empty now.
  bool Drain(CFifoBuffer& buffer);

 private:
  CSocketEx* socket_;
  uint32_t state_ = 0;
  uint64_t bytes_sent_ = 0;
  uint64_t bytes_received_ = 0;
};

}  // namespace harbix
