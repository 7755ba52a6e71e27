#pragma once

// The device's power management.

#include <chrono>

#include "platform/core/text.h"

namespace harbix {

/// How long the device may be idle before it suspends. Zero is never.
struct IdleTimeouts {
  std::chrono::seconds battery{60};
  std::chrono::seconds external_power{0};
  std::chrono::seconds wake_up{0};  ///< After it woke by itself.
};

namespace os {

/// The registry key of the idle time-outs, and the names of its values, which are numbers.
inline constexpr CStringView POWER_KEY = u"SYSTEM\\Power";
inline constexpr CStringView BATTERY_IDLE_TIMEOUT = u"BatteryIdleTimeout";
inline constexpr CStringView EXTERNAL_IDLE_TIMEOUT = u"ExternalIdleTimeout";
inline constexpr CStringView WAKE_UP_IDLE_TIMEOUT = u"WakeUpIdleTimeout";
inline constexpr CStringView POWER_VALUES[] = {BATTERY_IDLE_TIMEOUT, EXTERNAL_IDLE_TIMEOUT,
                                               WAKE_UP_IDLE_TIMEOUT};

/// The values "BatteryIdleTimeout", "ExternalIdleTimeout" and "WakeUpIdleTimeout" of the registry
/// key `SYSTEM\Power`, in seconds. One that is missing or no such number keeps its default.
IdleTimeouts GetIdleTimeouts();

/// Tells the desktop's screen saver that the machine is in use. Never waits, and does nothing
/// where there is nobody to tell.
void ResetIdleTimer();

}  // namespace os
}  // namespace harbix
