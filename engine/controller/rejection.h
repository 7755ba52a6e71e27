#pragma once

#include "engine/streams/msg_stream.h"
#include "foundation/net/ftp_socket.h"
#include "platform/core/clock.h"

namespace harbix {

/// Turns clients away with "421" when there is no session for them, one client at a time. The
/// socket's events go to the owner, who passes them on. User-interface thread only.
class CRejection {
 public:
  explicit CRejection(CFtpListener& owner) : socket_(owner) {}

  /// Once, before the first use. Throws `CMemoryException`.
  void AllocBuffers();

  bool IsBusy() const { return socket_.IsOpen(); }
  bool Owns(const CFtpSocket* socket) const { return socket == &socket_; }

  /// Takes the next waiting connection. A client that the address filter refuses gets no reply.
  void TurnAway(CFtpSocket& listener);

  /// Ends our side once the reply has left, and leaves it to the client to close.
  void OnSend();

  /// Frees the socket from a client that takes too long over that.
  void OnTimer();

  void Close();

 private:
  void RejectBusy();

  CFtpSocket socket_;
  CFtpMsgStream stream_{&socket_};
  CTime busy_since_;
};

}  // namespace harbix
