/*
 * Wraps the host's non-blocking TCP calls and turns their results into plain values. Results pass
 * through Succeeded, which copies errno into a per-thread variable that GetLastSocketError reads
 * later, when errno itself may have changed. A socket comes from Create and then either binds,
 * listens and accepts or connects; since nothing waits, callers learn through ProbeSockets when to
 * go on. A few queries and the shutdown bypass that record and leave the last error as it was.
 */
#include "platform/core/native_socket.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace harbix::os {
namespace {

// Success does not clear this, so it means something only right after a call that reported
// failure.
thread_local int last_socket_error = 0;

bool Succeeded(ssize_t result) {
  if (result < 0) last_socket_error = errno;
  return result >= 0;
}

bool SetOption(int descriptor, int level, int option, int value) {
  return Succeeded(setsockopt(descriptor, level, option, &value, sizeof value));
}

sockaddr_in ToHostForm(Endpoint endpoint) {
  return {.sin_family = AF_INET,
          .sin_port = htons(endpoint.port),
          .sin_addr = {htonl(endpoint.address)}};
}

std::optional<Endpoint> QueryEndpoint(decltype(&getsockname) query, int descriptor) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (!Succeeded(query(descriptor, reinterpret_cast<sockaddr*>(&address), &size))) {
    return std::nullopt;
  }
  return Endpoint{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

// An interrupted call moved nothing and can simply be repeated, so it counts as WouldBlock. A
// count of 0 is read as the peer's end of stream, which is why an empty buffer must not be passed:
// recv would return 0 for it as well.
TransferResult ToTransferResult(ssize_t count) {
  if (!Succeeded(count)) {
    return {errno == EAGAIN || errno == EINTR ? TransferStatus::WouldBlock
                                              : TransferStatus::Failed};
  }
  if (count == 0) return {TransferStatus::PeerClosed};
  return {TransferStatus::Moved, static_cast<size_t>(count)};
}

}  // namespace

CNativeSocket CNativeSocket::Create() {
  CNativeSocket result(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  // The checks below stop at the first failure, so the recorded error is the one that made Create
  // give up.
  const int descriptor = result.GetDescriptor();
  // Accepted sockets inherit these options, so they hold from a connection's first byte.
  const bool ready = Succeeded(descriptor) && SetOption(descriptor, SOL_SOCKET, SO_REUSEADDR, 1) &&
                     SetOption(descriptor, SOL_SOCKET, SO_OOBINLINE, 1) &&
                     SetOption(descriptor, IPPROTO_TCP, TCP_NODELAY, 1);
  return ready ? std::move(result) : CNativeSocket();
}

bool CNativeSocket::Bind(Endpoint local) {
  const sockaddr_in address = ToHostForm(local);
  return Succeeded(
      bind(GetDescriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

bool CNativeSocket::Listen(int backlog) {
  // The host answers a full queue with silence, which costs the client a second or more.
  return Succeeded(listen(GetDescriptor(), std::max(backlog, SOMAXCONN)));
}

CNativeSocket CNativeSocket::Accept() {
  // On Linux an accepted socket does not inherit the non-blocking state, so both flags are asked
  // for again. With no connection waiting, the result is empty and the error is EAGAIN.
  const int accepted = accept4(GetDescriptor(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  return Succeeded(accepted) ? CNativeSocket(accepted) : CNativeSocket();
}

bool CNativeSocket::Connect(Endpoint remote) {
  const sockaddr_in address = ToHostForm(remote);
  const int result =
      connect(GetDescriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // EINPROGRESS is the normal start of a non-blocking connect. Succeeded has recorded it all the
  // same, so the last error must be ignored when this returns true.
  return Succeeded(result) || errno == EINPROGRESS;
}

TransferResult CNativeSocket::Send(Bytes data) {
  // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and by default end
  // the process. The count may be smaller than the data; the caller sends the rest.
  return ToTransferResult(send(GetDescriptor(), data.data(), data.size(), MSG_NOSIGNAL));
}

TransferResult CNativeSocket::Receive(MutableBytes buffer) {
  return ToTransferResult(recv(GetDescriptor(), buffer.data(), buffer.size(), 0));
}

void CNativeSocket::ShutDownSending() {
  shutdown(GetDescriptor(), SHUT_WR);
}

void CNativeSocket::ReserveSendBuffer(int size) {
  int current = 0;
  socklen_t length = sizeof current;
  // Setting a size ends the host's own tuning of the buffer, so one that is large enough is left
  // alone.
  if (getsockopt(GetDescriptor(), SOL_SOCKET, SO_SNDBUF, &current, &length) == 0 &&
      current < size) {
    SetOption(GetDescriptor(), SOL_SOCKET, SO_SNDBUF, size);
  }
}

bool CNativeSocket::HasUnsentBytes() const {
  constexpr int END_OF_STREAM_MARK = 1;  // The host counts a pending shutdown as one byte.
  int unsent = 0;
  return ioctl(GetDescriptor(), SIOCOUTQNSD, &unsent) == 0 && unsent > END_OF_STREAM_MARK;
}

size_t CNativeSocket::GetUnacknowledgedBytes() const {
  int queued = 0;
  if (ioctl(GetDescriptor(), SIOCOUTQ, &queued) != 0) return 0;
  return static_cast<size_t>(std::max(queued, 0));
}

std::optional<Endpoint> CNativeSocket::GetLocalEndpoint() const {
  return QueryEndpoint(getsockname, GetDescriptor());
}

std::optional<Endpoint> CNativeSocket::GetPeerEndpoint() const {
  return QueryEndpoint(getpeername, GetDescriptor());
}

std::error_code GetLastSocketError() {
  // The generic category lets callers compare the result with std::errc values.
  return {last_socket_error, std::generic_category()};
}

void SetLastSocketError(std::errc error) {
  last_socket_error = static_cast<int>(error);
}

bool ProbeSockets(std::span<SocketProbe> probes) {
  std::vector<pollfd> entries;
  entries.reserve(probes.size());
  for (const SocketProbe& probe : probes) {
    entries.push_back({.fd = probe.socket->GetDescriptor(), .events = POLLIN | POLLOUT});
  }
  // The timeout of 0 makes poll return at once. If it fails, the probes keep their old values.
  if (!Succeeded(poll(entries.data(), entries.size(), 0))) return false;

  for (size_t i = 0; i < probes.size(); ++i) {
    // Entry i belongs to probe i, so both must stay in the same order. POLLERR and POLLHUP arrive
    // without being asked for; POLLHUP alone sets all three results.
    const int events = entries[i].revents;
    probes[i].exception = (events & (POLLERR | POLLHUP)) != 0;
    probes[i].readable = probes[i].exception || (events & POLLIN) != 0;
    probes[i].writable = probes[i].exception || (events & POLLOUT) != 0;
  }
  return true;
}

}  // namespace harbix::os
