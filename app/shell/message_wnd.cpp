/*
 * Drives the server from the message loop. The sink has a message posted for its queued events;
 * when the message arrives, the sink hands them back through `Deliver` to `OnEvent`, which looks
 * the code up in a table and calls the matching operation of the listener. Timers do the periodic
 * work: they wake the engine, tick the document and keep the device awake while sessions exist.
 * `SetTimers` has to run first, because it supplies the engine and the document finder that the
 * ticks use without a check.
 */
#include "app/shell/message_wnd.h"

#include <algorithm>
#include <utility>

#include "app/shell/keep_awake.h"
#include "foundation/net/ftp_listener.h"
#include "platform/ui/power.h"

namespace harbix {
namespace {

constexpr std::chrono::milliseconds ENGINE_WAKE_PERIOD{75};
constexpr std::chrono::milliseconds STATUS_REFRESH_PERIOD{500};

}  // namespace

void CAppEventSink::RequestDelivery() {
  window_.PostMessage();
}

void CAppEventSink::Deliver(FtpEvent code, CFtpListener& listener, CFtpSocket* socket) {
  window_.OnEvent(code, listener, socket);
}

// `OnEvent` searches this from the top and takes the first match, so a second row for the same
// code would never be reached.
const CMsgWnd::MessageMapEntry CMsgWnd::MESSAGE_MAP[] = {
    {FTP_EVENT_CONNECT_FAILED, &CMsgWnd::OnConnectFailed},
    {FTP_EVENT_ACCEPT, &CMsgWnd::OnAcceptEvent},
    {FTP_EVENT_CONNECT, &CMsgWnd::OnConnectDone},
    {FTP_EVENT_SEND, &CMsgWnd::OnSendEvent},
    {FTP_EVENT_RECEIVE, &CMsgWnd::OnReceiveEvent},
    {FTP_EVENT_CLOSE, &CMsgWnd::OnCloseEvent},
    {FTP_EVENT_TIMER, &CMsgWnd::OnTimerEvent},
    {FTP_EVENT_TLS_START, &CMsgWnd::OnTlsStartEvent},
    {FTP_EVENT_TLS_CLOSE, &CMsgWnd::OnTlsCloseEvent},
    {FTP_EVENT_TLS_ERROR, &CMsgWnd::OnTlsErrorEvent},
};

void CMsgWnd::SetTimers(CSocketEngine& engine, DocumentFinder find_document) {
  // Both are stored before a timer starts, since a tick uses them unchecked.
  engine_ = &engine;
  find_document_ = std::move(find_document);
  SetTimer(IDT_ENGINE_WAKE, ENGINE_WAKE_PERIOD);
  SetTimer(IDT_STATUS_REFRESH, STATUS_REFRESH_PERIOD);
  // Without a period this timer is not started, and `OnKeepAwake` is then not called.
  if (const auto period = GetKeepAwakePeriod()) SetTimer(IDT_KEEP_AWAKE, *period);
}

void CMsgWnd::OnEvent(FtpEvent code, CFtpListener& listener, CFtpSocket* socket) {
  const auto* entry = std::ranges::find(MESSAGE_MAP, code, &MessageMapEntry::code);
  if (entry != std::end(MESSAGE_MAP)) (this->*entry->handler)(listener, socket);
}

void CMsgWnd::OnTimer(int id) {
  switch (id) {
    case IDT_ENGINE_WAKE:
      return engine_->Wake();
    case IDT_KEEP_AWAKE:
      return OnKeepAwake();
    // The status refresh lands here. The document is looked up afresh, and the tick is skipped
    // while there is none.
    default:
      if (CHarbixDoc* document = find_document_()) document->OnTimer();
  }
}

void CMsgWnd::OnKeepAwake() {
  const CHarbixDoc* document = find_document_();
  // The null test has to come first. A missing or stopped document counts as not in use, as does
  // one without sessions.
  const bool in_use =
      document != nullptr && !document->IsStopped() && document->GetSessionCount() > 0;
  if (ShouldKeepAwake(in_use)) {
    os::ResetIdleTimer();
  }
}

void CMsgWnd::OnConnectFailed(CFtpListener& listener, CFtpSocket* socket) {
  listener.OnConnect(socket, /*connected=*/false);
}

void CMsgWnd::OnAcceptEvent(CFtpListener& listener, CFtpSocket* socket) {
  listener.OnAccept(socket);
}

void CMsgWnd::OnConnectDone(CFtpListener& listener, CFtpSocket* socket) {
  listener.OnConnect(socket, /*connected=*/true);
}

void CMsgWnd::OnSendEvent(CFtpListener& listener, CFtpSocket* socket) {
  listener.OnSend(socket);
}

void CMsgWnd::OnReceiveEvent(CFtpListener& listener, CFtpSocket* socket) {
  listener.OnReceive(socket);
}

void CMsgWnd::OnCloseEvent(CFtpListener& listener, CFtpSocket* socket) {
  listener.OnClose(socket);
}

void CMsgWnd::OnTimerEvent(CFtpListener& listener, CFtpSocket* /*socket*/) {
  listener.OnTimer();
}

void CMsgWnd::OnTlsStartEvent(CFtpListener& listener, CFtpSocket* socket) {
  listener.OnTlsStart(socket);
}

void CMsgWnd::OnTlsCloseEvent(CFtpListener& listener, CFtpSocket* socket) {
  listener.OnTlsClose(socket);
}

void CMsgWnd::OnTlsErrorEvent(CFtpListener& listener, CFtpSocket* socket) {
  listener.OnTlsError(socket);
}

}  // namespace harbix
