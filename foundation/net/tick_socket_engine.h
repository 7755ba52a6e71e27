#pragma once

#include <cstdint>

#include "foundation/net/socket_engine.h"
#include "platform/core/clock.h"

namespace harbix {

/// The second level of the socket engine: the byte quota that all sockets obey, and the clock that
/// renews it about once a second.
class CTickSocketEngine : public CSocketEngine {
 public:
  /// Starts with throttling off.
  bool Startup() override;
  void Wake() override;

  static void SetThrottleEnabled(bool enabled);
  static bool IsThrottleEnabled();

  /// How many bytes each socket may move in one period.
  static void SetThrottleQuota(uint32_t quota);
  static uint32_t GetThrottleQuota();

 protected:
  /// Counts 0, 1, 2 while throttling is on; the clock is read each time it returns to 0.
  int GetWakeCounter() const { return wake_counter_; }

 private:
  void Tick();

  int wake_counter_ = 0;
  CTime last_tick_time_;
};

}  // namespace harbix
