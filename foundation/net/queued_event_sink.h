#pragma once

#include <deque>
#include <mutex>
#include <optional>

#include "foundation/net/event_sink.h"

namespace harbix {

/// The event sink that every host builds on: a first-come queue that holds at most one event of a
/// kind for each socket. The host only has to get `DeliverEvents` called when it is asked to.
class CQueuedEventSink : public CFtpEventSink {
 public:
  bool IsAvailable() const override { return true; }
  bool PostEvent(FtpEvent code, CFtpListener* listener, CFtpSocket* socket) override;
  void WithdrawEvents(const CFtpListener& listener) override;
  void WithdrawEvents(const CFtpSocket& socket) override;

  /// Calls the listeners, on the user-interface thread. Returns when the queue is empty or after a
  /// few milliseconds, having then asked for another call, so that timers and input get their turn.
  void DeliverEvents();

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

  std::optional<Event> TakeEvent();

  std::mutex mutex_;
  std::deque<Event> events_;
  bool delivery_requested_ = false;
};

}  // namespace harbix
