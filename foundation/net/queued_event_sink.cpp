#include "foundation/net/queued_event_sink.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "foundation/net/ftp_listener.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr std::chrono::milliseconds TIME_SLICE{2};

}  // namespace

bool CQueuedEventSink::PostEvent(FtpEvent code, CFtpListener* listener, CFtpSocket* socket) {
  try {
    const CMutexLock lock(mutex_);
    const Event event{code, listener, socket};
    if (std::find(events_.begin(), events_.end(), event) == events_.end()) events_.push_back(event);
    if (std::exchange(delivery_requested_, true)) return true;
  } catch (const CMemoryException&) {
    return false;
  }
  RequestDelivery();
  return true;
}

void CQueuedEventSink::WithdrawEvents(const CFtpListener& listener) {
  const CMutexLock lock(mutex_);
  std::erase_if(events_, [&](const Event& event) { return event.listener == &listener; });
}

void CQueuedEventSink::WithdrawEvents(const CFtpSocket& socket) {
  const CMutexLock lock(mutex_);
  std::erase_if(events_, [&](const Event& event) { return event.socket == &socket; });
}

void CQueuedEventSink::DeliverEvents() {
  thread_.AssertCurrent();
  const auto slice_end = std::chrono::steady_clock::now() + TIME_SLICE;
  // One at a time, since a handler may withdraw the events behind its own.
  while (const std::optional<Event> event = TakeEvent()) {
    Deliver(event->code, *event->listener, event->socket);
    if (std::chrono::steady_clock::now() >= slice_end) return RequestDelivery();
  }
}

std::optional<CQueuedEventSink::Event> CQueuedEventSink::TakeEvent() {
  const CMutexLock lock(mutex_);
  if (events_.empty()) {
    delivery_requested_ = false;
    return std::nullopt;
  }
  const Event event = events_.front();
  events_.pop_front();
  return event;
}

void CQueuedEventSink::Deliver(FtpEvent code, CFtpListener& listener, CFtpSocket* socket) {
  switch (code) {
    case FTP_EVENT_CONNECT_FAILED:
      return listener.OnConnect(socket, false);
    case FTP_EVENT_ACCEPT:
      return listener.OnAccept(socket);
    case FTP_EVENT_CONNECT:
      return listener.OnConnect(socket, true);
    case FTP_EVENT_SEND:
      return listener.OnSend(socket);
    case FTP_EVENT_RECEIVE:
      return listener.OnReceive(socket);
    case FTP_EVENT_CLOSE:
      return listener.OnClose(socket);
    case FTP_EVENT_TIMER:
      return listener.OnTimer();
    case FTP_EVENT_TLS_START:
      return listener.OnTlsStart(socket);
    case FTP_EVENT_TLS_CLOSE:
      return listener.OnTlsClose(socket);
    case FTP_EVENT_TLS_ERROR:
      return listener.OnTlsError(socket);
  }
}

}  // namespace harbix
