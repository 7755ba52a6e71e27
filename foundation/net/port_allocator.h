#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "foundation/util/bit_set.h"
#include "platform/core/native_socket.h"

namespace harbix {

/// Knows which local ports the engine has bound, and draws free ones from the passive range.
/// The owner does the locking.
class CPortAllocator {
 public:
  CPortAllocator();

  /// Ports are drawn from `low` up to but not including `high`. Ignored unless `low < high`.
  void SetRange(uint16_t low, uint16_t high);
  void SetUseRange(bool use_range) { use_range_ = use_range; }

  /// Binds `socket`, marks the port and returns it. Port 0 is drawn from the range, or left to the
  /// system while the range is not in use.
  std::optional<uint16_t> Bind(os::CNativeSocket& socket, os::Endpoint local);

  /// A port of the range that is not marked.
  std::optional<uint16_t> Pick();
  void Mark(uint16_t port, bool bound) { bound_.SetBit(port, bound); }

 private:
  CBitSet bound_;
  uint16_t low_ = 1024;
  uint16_t high_ = 65535;
  bool use_range_ = true;
  std::minstd_rand random_;
};

}  // namespace harbix
