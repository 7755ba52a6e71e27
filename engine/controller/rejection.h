#pragma once

#include <memory>
#include <vector>

#include "foundation/net/ftp_socket.h"

namespace harbix {

/// Turns clients away with "421" when there is no session for them. It serves several at once,
/// and a place is free again as soon as its client has the reply, so that a client who keeps its
/// connection open holds up nobody. The sockets' events go to the owner, who passes them on.
/// User-interface thread only.
class CRejection {
 public:
  explicit CRejection(CFtpListener& owner);
  ~CRejection();

  /// Once, before the first use. Throws `CMemoryException`.
  void AllocBuffers();

  /// Whether a newcomer can be turned away now; frees the places of clients who have their reply.
  bool HasRoom();

  bool Owns(const CFtpSocket* socket) const;

  /// Takes the next waiting connection into a free place, which there must be. A client that the
  /// address filter refuses gets no reply.
  void TurnAway(CFtpSocket& listener);

  /// Ends our side once the reply has been sent.
  void OnSend(const CFtpSocket* socket);

  /// Frees the places of clients who have their reply, or have taken too long to take it.
  void OnTimer();

  /// The client has closed, or its connection failed.
  void Close(const CFtpSocket* socket);

 private:
  class CRefusal;

  void FreeFinishedPlaces();
  CRefusal* FindFreePlace() const;
  CRefusal* Find(const CFtpSocket* socket) const;

  std::vector<std::unique_ptr<CRefusal>> refusals_;
};

}  // namespace harbix
