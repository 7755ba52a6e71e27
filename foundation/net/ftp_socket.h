#pragma once

#include "foundation/net/ftp_listener.h"
#include "foundation/net/ssl_socket.h"

namespace harbix {

/// The socket that the FTP engine uses: it posts each of its events to a listener, which must
/// outlive it. Closing withdraws what is still queued, so an event never reaches a later
/// connection.
class CFtpSocket : public CSslSocket {
 public:
  explicit CFtpSocket(CFtpListener& owner) : owner_(owner) {}
  ~CFtpSocket() override {
    const CEngineLock lock;
    CFtpSocket::DoClose();
  }

 protected:
  void OnAccept() override { Post(FTP_EVENT_ACCEPT); }
  void OnConnect(bool connected) override {
    Post(connected ? FTP_EVENT_CONNECT : FTP_EVENT_CONNECT_FAILED);
  }
  void OnSend() override { Post(FTP_EVENT_SEND); }
  void OnReceive() override { Post(FTP_EVENT_RECEIVE); }
  void OnClose() override { Post(FTP_EVENT_CLOSE); }
  void OnTlsStart() override { Post(FTP_EVENT_TLS_START); }
  void OnTlsClose() override { Post(FTP_EVENT_TLS_CLOSE); }
  void OnTlsError() override { Post(FTP_EVENT_TLS_ERROR); }

  void DoClose() override {
    CSslSocket::DoClose();
    owner_.GetEventSink().WithdrawEvents(*this);
  }

 private:
  void Post(FtpEvent code) { owner_.PostEvent(code, this); }

  CFtpListener& owner_;
};

}  // namespace harbix
