#pragma once

#include <cstdint>

namespace harbix {

class CFtpListener;
class CFtpSocket;

enum FtpEvent : uint32_t {
  FTP_EVENT_CONNECT_FAILED = 0x4001,
  FTP_EVENT_ACCEPT = 0x4002,
  FTP_EVENT_CONNECT = 0x4004,
  FTP_EVENT_SEND = 0x4008,
  FTP_EVENT_RECEIVE = 0x4010,
  FTP_EVENT_CLOSE = 0x4020,
  FTP_EVENT_TIMER = 0x4040,  ///< A listener's tick; it has no socket.
  FTP_EVENT_TLS_START = 0x4080,
  FTP_EVENT_TLS_CLOSE = 0x4100,
  FTP_EVENT_TLS_ERROR = 0x4101,
};

/// Carries events from wherever they arise to the user-interface thread. It outlives its listeners.
class CFtpEventSink {
 public:
  virtual ~CFtpEventSink() = default;

  virtual bool IsAvailable() const = 0;

  /// Any thread, also with the engine lock held. Never blocks and never calls the listener itself.
  /// False when the event is lost.
  virtual bool PostEvent(FtpEvent code, CFtpListener* listener, CFtpSocket* socket) = 0;

  /// Drop the events that name an object and have not been delivered yet.
  virtual void WithdrawEvents(const CFtpListener& listener) = 0;
  virtual void WithdrawEvents(const CFtpSocket& socket) = 0;
};

}  // namespace harbix
