#pragma once

#include <cstdint>
#include <span>

#include "bench/measuring.h"

namespace harbix::bench {

/// One piece of work, done through the server and done by its floor: two blocking sockets with no
/// protocol between them. Both check what arrived, and return how long the work took.
struct Race {
  const char* work;
  size_t amount;
  const char* unit;
  double minimum_ratio;  ///< Of the server's speed to the floor's.
  Seconds (*run_server)(uint16_t port);
  Seconds (*run_floor)();
};

std::span<const Race> GetRaces();

}  // namespace harbix::bench
