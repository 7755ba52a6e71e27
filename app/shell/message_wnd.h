#pragma once

#include <functional>

#include "app/shell/document.h"
#include "foundation/net/queued_event_sink.h"
#include "foundation/net/socket_engine.h"
#include "platform/ui/message_window.h"

namespace harbix {

class CMsgWnd;

/// Has the message loop deliver the socket events, through the handlers of the message window: one
/// posted message for as many events as are queued. Any thread may post.
class CAppEventSink final : public CQueuedEventSink {
 public:
  explicit CAppEventSink(CMsgWnd& window) : window_(window) {}

 private:
  void RequestDelivery() override;
  void Deliver(FtpEvent code, CFtpListener& listener, CFtpSocket* socket) override;

  CMsgWnd& window_;
};

/// The hidden window that drives the server from the message loop, whatever else is on the screen:
/// socket events, the engine's and the controller's ticks, and keeping the device awake.
/// User-interface thread only, but for the sink's `PostEvent`.
class CMsgWnd final : public CMessageWindow {
 public:
  CFtpEventSink& GetEventSink() { return sink_; }

  /// What the ticks that concern the service work on: the application's document, or nothing while
  /// it has none. Asked at each tick.
  using DocumentFinder = std::function<CHarbixDoc*()>;

  /// Starts the timers. The message loop must not run once the engine or what `find_document`
  /// reaches is gone.
  void SetTimers(CSocketEngine& engine, DocumentFinder find_document);

  /// Hands an event to the handler for its code. An event of any other code is dropped.
  void OnEvent(FtpEvent code, CFtpListener& listener, CFtpSocket* socket);

 private:
  enum TimerId { IDT_ENGINE_WAKE, IDT_STATUS_REFRESH, IDT_KEEP_AWAKE };

  void OnMessage() override { sink_.DeliverEvents(); }
  void OnTimer(int id) override;
  void OnKeepAwake();

  // One for each event code; each calls the listener's operation for it.
  void OnConnectFailed(CFtpListener& listener, CFtpSocket* socket);
  void OnAcceptEvent(CFtpListener& listener, CFtpSocket* socket);
  void OnConnectDone(CFtpListener& listener, CFtpSocket* socket);
  void OnSendEvent(CFtpListener& listener, CFtpSocket* socket);
  void OnReceiveEvent(CFtpListener& listener, CFtpSocket* socket);
  void OnCloseEvent(CFtpListener& listener, CFtpSocket* socket);
  void OnTimerEvent(CFtpListener& listener, CFtpSocket* socket);
  void OnTlsStartEvent(CFtpListener& listener, CFtpSocket* socket);
  void OnTlsCloseEvent(CFtpListener& listener, CFtpSocket* socket);
  void OnTlsErrorEvent(CFtpListener& listener, CFtpSocket* socket);

  using EventHandler = void (CMsgWnd::*)(CFtpListener&, CFtpSocket*);
  struct MessageMapEntry {
    FtpEvent code;
    EventHandler handler;
  };
  static const MessageMapEntry MESSAGE_MAP[];

  CAppEventSink sink_{*this};
  CSocketEngine* engine_ = nullptr;
  DocumentFinder find_document_;
};

}  // namespace harbix
