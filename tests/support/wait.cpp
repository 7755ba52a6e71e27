/*
 * Looks at a condition again and again on the calling thread, running that thread's registered
 * work and napping between looks, until it holds or 30 seconds have passed.
 */
#include "tests/support/wait.h"

#include <poll.h>

#include <chrono>
#include <stdexcept>

namespace harbix::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds PATIENCE{30};
constexpr std::chrono::milliseconds MOMENT{40};
constexpr timespec NAP{.tv_nsec = 200'000};

// One slot per thread: a second registration replaces the first, and the end of either empties it.
thread_local std::function<void()> background_work;

}  // namespace

CBackgroundWork::CBackgroundWork(std::function<void()> work) {
  background_work = std::move(work);
}

CBackgroundWork::~CBackgroundWork() {
  background_work = nullptr;
}

void WaitUntil(const std::function<bool()>& condition, int descriptor) {
  const auto deadline = Clock::now() + PATIENCE;
  while (!condition()) {
    if (Clock::now() > deadline) throw std::runtime_error("waited in vain");
    if (background_work) background_work();
    pollfd input{.fd = descriptor, .events = POLLIN};
    // Poll ignores a negative descriptor, so the default of -1 makes this a plain 0.2 ms sleep.
    ppoll(&input, 1, &NAP, nullptr);
  }
}

void Settle() {
  WaitUntil([end = Clock::now() + MOMENT] { return Clock::now() > end; });
}

}  // namespace harbix::test
