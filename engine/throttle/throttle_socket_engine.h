#pragma once

#include <cstdint>

#include "engine/throttle/schedule.h"
#include "foundation/net/ssl_socket_engine.h"
#include "platform/core/clock.h"

namespace harbix {

/// The top level of the socket engine, and the one that a host creates: the governor. It turns the
/// process-wide schedule into the quota that every socket obeys, by sharing the speed of the moment
/// equally among the active sessions. Everything here takes the engine lock.
class CThrottleSocketEngine : public CSslSocketEngine {
 public:
  bool Startup() override;

  /// Also notices, within about ten seconds, that another zone of the schedule has begun.
  void Wake() override;

  static CFtpThrottleData GetSchedule();

  /// Both take effect at once.
  static void SetSchedule(const CFtpThrottleData& schedule);
  static void SetActiveSessionCount(size_t count);

 private:
  /// Hands the throttle values for `time` down to the sockets, and returns the quota.
  static uint32_t RecomputeRate(CTime time);
  void CheckRate();

  CTime last_rate_time_;
};

}  // namespace harbix
