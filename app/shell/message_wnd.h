#pragma once

#include "app/shell/document.h"
#include "foundation/net/queued_event_sink.h"
#include "foundation/net/socket_engine.h"
#include "platform/ui/message_window.h"

namespace harbix {

/// Has the message loop deliver the socket events: one posted message for as many as are queued.
class CAppEventSink final : public CQueuedEventSink {
 public:
  explicit CAppEventSink(CMessageWindow& window) : window_(window) {}

 private:
  void RequestDelivery() override { window_.PostMessage(); }

  CMessageWindow& window_;
};

/// The hidden window that drives the server from the message loop, whatever else is on the screen:
/// socket events, the engine's and the controller's ticks, and keeping the device awake.
class CMsgWnd final : public CMessageWindow {
 public:
  CFtpEventSink& GetEventSink() { return sink_; }

  /// Starts the timers. The message loop must not run once either argument is gone.
  void SetTimers(CSocketEngine& engine, CHarbixDoc& document);

 private:
  enum TimerId { IDT_ENGINE_WAKE, IDT_STATUS_REFRESH, IDT_KEEP_AWAKE };

  void OnMessage() override { sink_.DeliverEvents(); }
  void OnTimer(int id) override;

  CAppEventSink sink_{*this};
  CSocketEngine* engine_ = nullptr;
  CHarbixDoc* document_ = nullptr;
};

}  // namespace harbix
