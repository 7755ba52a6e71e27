#include "foundation/net/port_allocator.h"

namespace harbix {
namespace {

constexpr size_t PORT_COUNT = 65536;

/// Other programs use ports of the range too, and only a failed bind tells of them.
constexpr int MAX_BIND_ATTEMPTS = 8;

}  // namespace

CPortAllocator::CPortAllocator() : bound_(PORT_COUNT), random_(std::random_device()()) {}

void CPortAllocator::SetRange(uint16_t low, uint16_t high) {
  if (low >= high) return;
  low_ = low;
  high_ = high;
}

std::optional<uint16_t> CPortAllocator::Bind(os::CNativeSocket& socket, os::Endpoint local) {
  const bool draw = local.port == 0 && use_range_;
  for (int attempt = 0; attempt < MAX_BIND_ATTEMPTS; ++attempt) {
    const std::optional<uint16_t> port = draw ? Pick() : local.port;
    if (!port) {
      os::SetLastSocketError(std::errc::address_in_use);
      break;
    }
    if (socket.Bind({local.address, *port})) {
      Mark(*port, true);
      return port;
    }
    if (!draw || os::GetLastSocketError() != std::errc::address_in_use) break;
  }
  return std::nullopt;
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
