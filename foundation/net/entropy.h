#pragma once

// What a handheld has for the TLS library's random pool, on top of what the library gathers itself.

namespace harbix {

/// Feeds the pool the program's own file, the timers and the screen. User-interface thread only.
void SeedRandomPool();

void AddTimerEntropy();

/// User-interface thread only.
void AddScreenEntropy();

}  // namespace harbix
