#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <system_error>

#include "platform/core/bytes.h"
#include "platform/core/descriptor.h"

namespace harbix::os {

/// The first part of the dotted address is the most significant byte.
struct Endpoint {
  uint32_t address = 0;
  uint16_t port = 0;
};

enum class TransferStatus { Moved, WouldBlock, PeerClosed, Failed };

struct TransferResult {
  TransferStatus status;
  size_t count = 0;
};

/// A TCP socket of the host. No call blocks or raises a signal, and no child inherits it. Nagle is
/// off, urgent data arrives in line, and a port that is only lingering can be bound again.
///
/// A call that fails leaves its reason for `GetLastSocketError`. The owner does the locking.
class CNativeSocket {
 public:
  CNativeSocket() = default;

  /// Empty on failure, like the result of `Accept`.
  static CNativeSocket Create();

  explicit operator bool() const { return static_cast<bool>(descriptor_); }

  bool Bind(Endpoint local);

  /// The host may queue more connections than `backlog`. Sockets that share a port may all bind
  /// it, and then only the first to listen there succeeds: the others fail with `address_in_use`.
  bool Listen(int backlog);
  CNativeSocket Accept();

  /// True when the connection is under way. It then turns writable, or shows an exception.
  bool Connect(Endpoint remote);

  /// Both need at least one byte to work with.
  TransferResult Send(Bytes data);
  TransferResult Receive(MutableBytes buffer);

  void ShutDownSending();

  /// A lower bound: a buffer that is larger already goes on growing with the traffic.
  void ReserveSendBuffer(int size);

  /// Whether `Send` took bytes that have not left this machine. After a reset they never will.
  bool HasUnsentBytes() const;

  /// How many of the bytes that `Send` took the peer has yet to acknowledge. The end of our side,
  /// once shut down, counts as one more.
  size_t GetUnacknowledgedBytes() const;

  std::optional<Endpoint> GetLocalEndpoint() const;
  std::optional<Endpoint> GetPeerEndpoint() const;

  int GetDescriptor() const { return descriptor_.Get(); }

 private:
  explicit CNativeSocket(int descriptor) : descriptor_(descriptor) {}

  CDescriptor descriptor_;
};

/// Why this thread's last failed socket call failed.
std::error_code GetLastSocketError();
void SetLastSocketError(std::errc error);

/// A broken socket is readable and writable too: the next call on it reports the failure.
struct SocketProbe {
  const CNativeSocket* socket = nullptr;
  bool readable = false;
  bool writable = false;
  bool exception = false;
};

/// Fills in how each socket stands right now, without waiting. Any number of sockets will do.
bool ProbeSockets(std::span<SocketProbe> probes);

}  // namespace harbix::os
