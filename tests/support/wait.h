#pragma once

// Waiting in tests. Where the server runs inside the test, the test's thread is its user-interface
// thread too, and every wait keeps it going.

#include <functional>

namespace harbix::test {

/// While it lives, this thread does `work` whenever it waits.
class CBackgroundWork {
 public:
  explicit CBackgroundWork(std::function<void()> work);
  CBackgroundWork(const CBackgroundWork&) = delete;
  CBackgroundWork& operator=(const CBackgroundWork&) = delete;
  ~CBackgroundWork();
};

/// Returns once `condition` holds. Throws, and so fails the test, when that takes half a minute.
/// Input on `descriptor` has the condition looked at again without delay.
void WaitUntil(const std::function<bool()>& condition, int descriptor = -1);

/// Gives something that must not happen a moment to happen all the same.
void Settle();

}  // namespace harbix::test
