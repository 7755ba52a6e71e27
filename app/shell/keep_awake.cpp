#include "app/shell/keep_awake.h"

#include "app/settings/app_settings.h"
#include "platform/ui/power.h"

namespace harbix {

using namespace std::chrono_literals;

std::chrono::seconds GetSystemIdleTimeout() {
  const IdleTimeouts timeouts = os::GetIdleTimeouts();
  for (const std::chrono::seconds other : {timeouts.external_power, timeouts.wake_up}) {
    if (other != 0s && other < timeouts.battery) return other;
  }
  return timeouts.battery;
}

std::optional<std::chrono::seconds> GetKeepAwakePeriod() {
  const std::chrono::seconds period = GetSystemIdleTimeout() - 1s;
  if (period <= 0s) return std::nullopt;
  return period;
}

bool ShouldKeepAwake(bool in_use) {
  const PowerSaveScheme scheme{GetIntSetting(setting::POWER_SAVE_OPT)};
  return scheme == PowerSaveScheme::AlwaysOn ||
         (scheme == PowerSaveScheme::KeepAliveForUsers && in_use);
}

}  // namespace harbix
