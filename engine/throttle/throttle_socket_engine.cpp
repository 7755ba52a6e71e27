/*
 * Works out how many bytes each session may use and hands that quota to the sockets. The schedule
 * and the session count live in one process-wide governor, and changing either recomputes the
 * quota at once. `Wake` also recomputes it from time to time, since the passing of time alone can
 * lead into another zone.
 */
#include "engine/throttle/throttle_socket_engine.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace harbix {
namespace {

constexpr std::chrono::seconds RATE_LIFETIME{10};
constexpr uint64_t KILOBYTE = 1024;
constexpr uint64_t MAX_QUOTA = std::numeric_limits<uint32_t>::max();

/// The highest speed whose bytes can still be counted.
constexpr uint64_t MAX_SPEED = std::numeric_limits<uint64_t>::max() / KILOBYTE;

/// Guarded by the engine lock.
struct Governor {
  CFtpThrottleData schedule;
  size_t session_count = 1;
};

// Built on first use, so it does not depend on the order in which other static objects are
// initialised.
Governor& GetGovernor() {
  static Governor governor;
  return governor;
}

}  // namespace

bool CThrottleSocketEngine::Startup() {
  if (!CSslSocketEngine::Startup()) return false;
  last_rate_time_ = CTime::Now();
  RecomputeRate(last_rate_time_);
  return true;
}

void CThrottleSocketEngine::Wake() {
  CheckRate();
  CSslSocketEngine::Wake();
}

CFtpThrottleData CThrottleSocketEngine::GetSchedule() {
  const CEngineLock lock;
  return GetGovernor().schedule;
}

void CThrottleSocketEngine::SetSchedule(const CFtpThrottleData& schedule) {
  const CEngineLock lock;
  GetGovernor().schedule = schedule;
  RecomputeRate(CTime::Now());
}

void CThrottleSocketEngine::SetActiveSessionCount(size_t count) {
  const CEngineLock lock;
  GetGovernor().session_count = count;
  RecomputeRate(CTime::Now());
}

// The setters call this with the engine lock already held, so the lock has to allow the same
// thread to take it again.
uint32_t CThrottleSocketEngine::RecomputeRate(CTime time) {
  const CEngineLock lock;
  const auto& [schedule, session_count] = GetGovernor();
  // Capped before the multiplication, which could otherwise overflow. A speed of 1000 shared by 4
  // sessions gives 1000 * 1024 / 4 = 256000.
  const uint64_t speed = std::min(static_cast<uint64_t>(schedule.GetMaxSpeed(time)), MAX_SPEED);
  const uint64_t share = speed * KILOBYTE / std::max<size_t>(session_count, 1);
  // The quota is at least 1, even at speed 0, and fits the 32 bits that the sockets take.
  const auto quota = static_cast<uint32_t>(std::clamp<uint64_t>(share, 1, MAX_QUOTA));

  SetThrottleEnabled(schedule.enabled);
  SetThrottleQuota(quota);
  return quota;
}

void CThrottleSocketEngine::CheckRate() {
  const CEngineLock lock;
  // Spares most wakes the look at the clock.
  if (GetWakeCounter() != 0) return;

  // A clock that was set back may have moved into another zone too.
  const CTime now = CTime::Now();
  if (std::chrono::abs(now - last_rate_time_) < RATE_LIFETIME) return;
  last_rate_time_ = now;
  RecomputeRate(now);
}

}  // namespace harbix
