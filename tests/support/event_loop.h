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
 private:
  void RequestDelivery() override { requested_ = true; }

  std::atomic<bool> requested_ = false;
  CBackgroundWork work_{[this] {
    if (requested_.exchange(false)) DeliverEvents();
  }};
};

}  // namespace harbix::test
