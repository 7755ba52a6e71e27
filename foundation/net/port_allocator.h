#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "foundation/util/bit_set.h"
#include "platform/core/native_socket.h"

namespace harbix {

/// Knows which local ports the engine has bound, and draws free ones from the passive range.
/// The owner does the locking.
///
/// Other programs take ports of the range too, and the host tells of them only when a bind fails
/// or, where both sockets let the port be shared as ours do, when the second listen fails. Either
/// way the port counts as taken, and the next one is drawn, within one bound of attempts for the
/// bind and the listen together.
class CPortAllocator {
 public:
  CPortAllocator();

  /// Ports are drawn from `low` up to but not including `high`. Ignored unless `low < high`.
  void SetRange(uint16_t low, uint16_t high);
  void SetUseRange(bool use_range) { use_range_ = use_range; }

  /// Binds `socket`, marks the port and returns it. Port 0 is drawn from the range, or left to the
  /// system while the range is not in use. `attempts_left` is what the draw leaves to `Listen`, and
  /// 0 for a port that was not drawn.
  std::optional<uint16_t> Bind(os::CNativeSocket& socket, os::Endpoint local, int& attempts_left);

  /// Makes `socket`, bound by `Bind` to `port`, listen. When a drawn port turns out to be taken,
  /// the draw goes on, on a new socket that replaces `socket`, and the port listened on is marked
  /// in place of `port`. On failure `port` stays marked.
  std::optional<uint16_t> Listen(os::CNativeSocket& socket, uint16_t port, int& attempts_left,
                                 int backlog);

  /// A port of the range that is not marked.
  std::optional<uint16_t> Pick();
  void Mark(uint16_t port, bool bound) { bound_.SetBit(port, bound); }

 private:
  /// Binds, and listens with a backlog, on drawn ports until one will do. `taken` are kept out of
  /// the draw.
  std::optional<uint16_t> Draw(os::CNativeSocket& socket, uint32_t address, int& attempts_left,
                               std::optional<int> backlog, std::vector<uint16_t> taken);

  CBitSet bound_;
  uint16_t low_ = 1024;
  uint16_t high_ = 65535;
  bool use_range_ = true;
  std::minstd_rand random_;
};

}  // namespace harbix
