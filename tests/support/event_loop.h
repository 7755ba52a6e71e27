#pragma once

#include <atomic>

#include "foundation/net/queued_event_sink.h"
#include "tests/support/wait.h"

namespace harbix::test {

/// A message loop without a toolkit: socket events are delivered whenever the test waits.
///
/// It has no timer. Whatever works without a call to the engine's `Wake` is thereby shown not to
/// depend on the tick.
class CTestEventLoop : public CQueuedEventSink {
 public:
  /// While refusing, every event is lost, as when the queue cannot grow. Any thread.
  void SetRefusing(bool refusing) { refusing_ = refusing; }
  size_t GetRefusedCount() const { return refused_; }

  bool PostEvent(FtpEvent code, CFtpListener* listener, CFtpSocket* socket) override {
    if (refusing_) {
      ++refused_;
      return false;
    }
    return CQueuedEventSink::PostEvent(code, listener, socket);
  }

 private:
  void RequestDelivery() override { requested_ = true; }

  std::atomic<bool> requested_ = false;
  std::atomic<bool> refusing_ = false;
  std::atomic<size_t> refused_ = 0;
  CBackgroundWork work_{[this] {
    if (requested_.exchange(false)) DeliverEvents();
  }};
};

}  // namespace harbix::test
