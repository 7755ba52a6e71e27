#include "foundation/net/port_allocator.h"

namespace harbix {
namespace {

constexpr size_t PORT_COUNT = 65536;
constexpr int MAX_DRAW_ATTEMPTS = 8;

bool IsTaken() {
  return os::GetLastSocketError() == std::errc::address_in_use;
}

}  // namespace

CPortAllocator::CPortAllocator() : bound_(PORT_COUNT), random_(std::random_device()()) {}

void CPortAllocator::SetRange(uint16_t low, uint16_t high) {
  if (low >= high) return;
  low_ = low;
  high_ = high;
}

std::optional<uint16_t> CPortAllocator::Bind(os::CNativeSocket& socket, os::Endpoint local,
                                             int& attempts_left) {
  attempts_left = 0;
  if (local.port != 0 || !use_range_) {
    if (!socket.Bind(local)) return std::nullopt;
    Mark(local.port, true);
    return local.port;
  }
  attempts_left = MAX_DRAW_ATTEMPTS;
  return Draw(socket, local.address, attempts_left, std::nullopt, {});
}

std::optional<uint16_t> CPortAllocator::Listen(os::CNativeSocket& socket, uint16_t port,
                                               int& attempts_left, int backlog) {
  if (socket.Listen(backlog)) return port;
  if (attempts_left == 0 || !IsTaken()) return std::nullopt;

  // A socket that is bound cannot be bound again.
  const std::optional<os::Endpoint> local = socket.GetLocalEndpoint();
  if (!local) return std::nullopt;
  socket = os::CNativeSocket::Create();
  const std::optional<uint16_t> chosen =
      socket ? Draw(socket, local->address, attempts_left, backlog, {port}) : std::nullopt;
  if (!chosen) Mark(port, true);  // As it was: the socket's owner gives it back.
  return chosen;
}

std::optional<uint16_t> CPortAllocator::Draw(os::CNativeSocket& socket, uint32_t address,
                                             int& attempts_left, std::optional<int> backlog,
                                             std::vector<uint16_t> taken) {
  // Marked for the length of the draw, so that a port that was found taken is not drawn again.
  for (const uint16_t port : taken) Mark(port, true);
  std::optional<uint16_t> chosen;
  while (attempts_left > 0) {
    --attempts_left;
    const std::optional<uint16_t> port = Pick();
    if (!port) {
      os::SetLastSocketError(std::errc::address_in_use);
      break;
    }
    const bool bound = socket.Bind({address, *port});
    if (bound && (!backlog || socket.Listen(*backlog))) {
      chosen = port;
      break;
    }
    if (!IsTaken()) break;
    taken.push_back(*port);
    Mark(*port, true);
    if (bound) socket = os::CNativeSocket::Create();
    if (!socket) break;
  }
  for (const uint16_t port : taken) Mark(port, false);
  if (chosen) Mark(*chosen, true);
  return chosen;
}

std::optional<uint16_t> CPortAllocator::Pick() {
  const uint32_t span = high_ - low_;
  const auto draw = static_cast<uint32_t>(random_());
  const uint32_t start = draw * draw % span;
  for (uint32_t offset = (start + 1) % span; offset != start; offset = (offset + 1) % span) {
    const auto port = static_cast<uint16_t>(low_ + offset);
    if (!bound_.TestBit(port)) return port;
  }
  return std::nullopt;
}

}  // namespace harbix
