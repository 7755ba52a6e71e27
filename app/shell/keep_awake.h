#pragma once

// When the server keeps the device from suspending.

#include <chrono>
#include <optional>

namespace harbix {

/// The battery's idle time-out, unless a shorter one is set: for external power first, else for
/// the time after a wake-up. Zero is never.
std::chrono::seconds GetSystemIdleTimeout();

/// How often the idle timer must be reset so that it never runs out. Nothing when the device does
/// not suspend, or does so too soon.
std::optional<std::chrono::seconds> GetKeepAwakePeriod();

/// What "PowerSaveOpt" asks for right now. `in_use`: the service runs and has a session.
bool ShouldKeepAwake(bool in_use);

}  // namespace harbix
