#pragma once

#include <deque>
#include <optional>

#include "foundation/net/event_sink.h"
#include "foundation/util/threads.h"

namespace harbix {

/// The event sink that every host builds on: a first-come queue that holds at most one event of a
/// kind for each socket. The host only has to get `DeliverEvents` called when it is asked to, on
/// the thread that made the sink: its user-interface thread. Events may come from any thread.
class CQueuedEventSink : public CFtpEventSink {
 public:
  bool IsAvailable() const override { return true; }
  bool PostEvent(FtpEvent code, CFtpListener* listener, CFtpSocket* socket) override
      HARBIX_EXCLUDES(mutex_);
  void WithdrawEvents(const CFtpListener& listener) override HARBIX_EXCLUDES(mutex_);
  void WithdrawEvents(const CFtpSocket& socket) override HARBIX_EXCLUDES(mutex_);

  /// Calls the listeners, on the user-interface thread. Returns when the queue is empty or after a
  /// few milliseconds, having then asked for another call, so that timers and input get their turn.
  void DeliverEvents() HARBIX_EXCLUDES(mutex_);

 protected:
  /// Has `DeliverEvents` called soon. Comes on any thread and must not block.
  virtual void RequestDelivery() = 0;

  /// Calls the listener's operation for one event. A host may route events through handlers of
  /// its own instead.
  virtual void Deliver(FtpEvent code, CFtpListener& listener, CFtpSocket* socket);

 private:
  struct Event {
    FtpEvent code;
    CFtpListener* listener;
    CFtpSocket* socket;

    bool operator==(const Event&) const = default;
  };

  std::optional<Event> TakeEvent() HARBIX_EXCLUDES(mutex_);

  COwnerThread thread_;
  CMutex mutex_;
  std::deque<Event> events_ HARBIX_GUARDED_BY(mutex_);
  bool delivery_requested_ HARBIX_GUARDED_BY(mutex_) = false;
};

}  // namespace harbix
