#pragma once

#include "foundation/net/event_sink.h"
#include "platform/core/clock.h"

namespace harbix {

/// The base of everything that receives socket events. It lives on the user-interface thread, where
/// its handlers run one after the other and never inside a socket call. They must not throw.
class CFtpListener {
 public:
  explicit CFtpListener(CFtpEventSink& sink) : sink_(sink) {}
  CFtpListener(const CFtpListener&) = delete;
  CFtpListener& operator=(const CFtpListener&) = delete;

  /// No event reaches the listener afterwards.
  virtual ~CFtpListener() { sink_.WithdrawEvents(*this); }

  virtual bool Init() {
    creation_time_ = CTime::Now();
    return true;
  }

  virtual void OnConnect(CFtpSocket* /*socket*/, bool /*connected*/) { StampEvent(); }
  virtual void OnClose(CFtpSocket* /*socket*/) { StampEvent(); }
  virtual void OnSend(CFtpSocket* /*socket*/) { StampEvent(); }
  virtual void OnReceive(CFtpSocket* /*socket*/) { StampEvent(); }
  virtual void OnAccept(CFtpSocket* /*socket*/) { StampEvent(); }
  virtual void OnTimer() { StampEvent(); }
  virtual void OnTlsStart(CFtpSocket* /*socket*/) { StampEvent(); }
  virtual void OnTlsClose(CFtpSocket* /*socket*/) { StampEvent(); }
  virtual void OnTlsError(CFtpSocket* /*socket*/) { StampEvent(); }

  /// Any thread.
  void PostEvent(FtpEvent code, CFtpSocket* socket) { sink_.PostEvent(code, this, socket); }

  CFtpEventSink& GetEventSink() const { return sink_; }
  CTime GetCreationTime() const { return creation_time_; }
  CTime GetLastEventTime() const { return last_event_time_; }

 protected:
  void StampEvent() { last_event_time_ = CTime::Now(); }

 private:
  CFtpEventSink& sink_;
  CTime creation_time_;
  CTime last_event_time_;
};

}  // namespace harbix
