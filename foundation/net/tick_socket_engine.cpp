#include "foundation/net/tick_socket_engine.h"

namespace harbix {
namespace {

constexpr int WAKES_PER_CLOCK_CHECK = 3;

// Guarded by the engine lock.
bool throttle_enabled = false;
uint32_t throttle_quota = 0;

}  // namespace

bool CTickSocketEngine::Startup() {
  if (!CSocketEngine::Startup()) return false;
  SetThrottleEnabled(false);
  last_tick_time_ = CTime::Now();
  return true;
}

void CTickSocketEngine::Wake() {
  Tick();
  CSocketEngine::Wake();
}

void CTickSocketEngine::SetThrottleEnabled(bool enabled) {
  const CEngineLock lock;
  throttle_enabled = enabled;
}

bool CTickSocketEngine::IsThrottleEnabled() {
  const CEngineLock lock;
  return throttle_enabled;
}

void CTickSocketEngine::SetThrottleQuota(uint32_t quota) {
  const CEngineLock lock;
  throttle_quota = quota;
}

uint32_t CTickSocketEngine::GetThrottleQuota() {
  const CEngineLock lock;
  return throttle_quota;
}

void CTickSocketEngine::Tick() {
  const CEngineLock lock;
  wake_counter_ = throttle_enabled ? (wake_counter_ + 1) % WAKES_PER_CLOCK_CHECK : 0;
  if (!throttle_enabled || wake_counter_ != 0) return;

  // Any other second ends the period, so a clock that is set back stalls no transfer.
  const CTime now = CTime::Now();
  if (now == last_tick_time_) return;
  last_tick_time_ = now;
  for (SocketSlot* slot : GetUsedSlots()) slot->owner->ThrottleTick();
}

}  // namespace harbix
