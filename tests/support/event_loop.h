#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>

#include "foundation/net/queued_event_sink.h"
#include "tests/support/wait.h"

namespace harbix::test {

/// A message loop without a toolkit: socket events are delivered whenever the test waits.
///
/// It has no timer. Whatever works without a call to the engine's `Wake` is thereby shown not to
/// depend on the tick. A test can also act between two events, to line up what comes next.
class CTestEventLoop : public CQueuedEventSink {
 public:
  /// While refusing, every event is lost, as when the queue cannot grow. Any thread.
  void SetRefusing(bool refusing) { refusing_ = refusing; }
  size_t GetRefusedCount() const { return refused_; }

  using Trigger = std::function<bool(FtpEvent code, CFtpListener& listener)>;

  /// Runs `action` once, right after the first event that `trigger` picks out has been handled,
  /// before any other event is.
  void RunAfter(Trigger trigger, std::function<void()> action);

  /// How many events of `code` have been queued so far. Any thread.
  size_t GetPostedCount(FtpEvent code) const;

  /// Returns once that count has reached `count`, delivering nothing meanwhile, so that it may be
  /// called from an action. Throws after a few seconds.
  void AwaitPostedCount(FtpEvent code, size_t count) const;

  bool PostEvent(FtpEvent code, CFtpListener* listener, CFtpSocket* socket) override;

 protected:
  void Deliver(FtpEvent code, CFtpListener& listener, CFtpSocket* socket) override;

 private:
  void RequestDelivery() override { requested_ = true; }

  Trigger trigger_;
  std::function<void()> action_;

  mutable std::mutex mutex_;
  mutable std::condition_variable posted_;
  std::map<FtpEvent, size_t> posted_counts_;

  std::atomic<bool> requested_ = false;
  std::atomic<bool> refusing_ = false;
  std::atomic<size_t> refused_ = 0;
  CBackgroundWork work_{[this] {
    if (requested_.exchange(false)) DeliverEvents();
  }};
};

}  // namespace harbix::test
