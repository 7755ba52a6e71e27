/*
 * Counts the events that are posted from any thread and lets a test wait for a count or step in
 * after a chosen event. Posting queues the event through the base class and then raises the count
 * under a lock. Delivery hands the event on first and only then asks the trigger.
 */
#include "tests/support/event_loop.h"

#include <stdexcept>
#include <utility>

namespace harbix::test {
namespace {

constexpr std::chrono::seconds POST_PATIENCE{10};

}  // namespace

void CTestEventLoop::RunAfter(Trigger trigger, std::function<void()> action) {
  trigger_ = std::move(trigger);
  action_ = std::move(action);
}

size_t CTestEventLoop::GetPostedCount(FtpEvent code) const {
  const std::lock_guard lock(mutex_);
  const auto found = posted_counts_.find(code);
  return found != posted_counts_.end() ? found->second : 0;
}

void CTestEventLoop::AwaitPostedCount(FtpEvent code, size_t count) const {
  std::unique_lock lock(mutex_);
  const bool reached = posted_.wait_for(lock, POST_PATIENCE, [&] {
    const auto found = posted_counts_.find(code);
    return found != posted_counts_.end() && found->second >= count;
  });
  if (!reached) throw std::runtime_error("an awaited event was never posted");
}

bool CTestEventLoop::PostEvent(FtpEvent code, CFtpListener* listener, CFtpSocket* socket) {
  // A refused event is neither queued nor added to the posted counts.
  if (refusing_) {
    ++refused_;
    return false;
  }
  const bool queued = CQueuedEventSink::PostEvent(code, listener, socket);
  {
    const std::lock_guard lock(mutex_);
    // Counted only after queueing, so whoever sees the new count can rely on the attempt to queue
    // being over.
    ++posted_counts_[code];
  }
  posted_.notify_all();
  return queued;
}

void CTestEventLoop::Deliver(FtpEvent code, CFtpListener& listener, CFtpSocket* socket) {
  CQueuedEventSink::Deliver(code, listener, socket);
  if (!trigger_ || !trigger_(code, listener)) return;
  // Both are cleared before the action runs. It can therefore call RunAfter again, and events
  // delivered from within it do not start it a second time.
  trigger_ = nullptr;
  std::exchange(action_, nullptr)();
}

}  // namespace harbix::test
