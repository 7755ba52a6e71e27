#pragma once

// The schedule's form in the registry, for a host that wants it to outlast the program. The form
// has room for exactly four zones a day; with any other schedule, saving and loading fail and
// change nothing.

#include "engine/throttle/schedule.h"

namespace harbix {

/// Replaces what was stored. False when any of it could not be written.
bool SaveScheduleToRegistry(const CFtpThrottleData& schedule);

/// Lays what is stored over `schedule`, passing over the zones that are incomplete or have a
/// negative speed. False when nothing is stored.
bool LoadScheduleFromRegistry(CFtpThrottleData& schedule);

/// A schedule that is not there is no failure.
bool DeleteScheduleKey();

}  // namespace harbix
