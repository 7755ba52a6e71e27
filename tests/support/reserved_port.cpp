#include "tests/support/reserved_port.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>

namespace harbix::test {
namespace {

/// Sockets that allow it may share a port until one of them listens. Empty on failure.
os::CDescriptor BindShared(uint16_t port) {
  os::CDescriptor bound(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int on = 1;
  setsockopt(bound.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
  if (bind(bound.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return {};
  return bound;
}

}  // namespace

CReservedPort::CReservedPort() : holder_(BindShared(0)) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (getsockname(holder_.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("no free port");
  }
  port_ = ntohs(address.sin_port);
}

bool CReservedPort::HasListener() const {
  return !BindShared(port_);
}

}  // namespace harbix::test
