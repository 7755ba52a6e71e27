#pragma once

#include <memory>

#include "foundation/net/ftp_listener.h"
#include "foundation/net/ftp_socket.h"
#include "platform/core/text.h"

namespace harbix {

/// A listener that owns three sockets, made by its factories in `Init`.
class CFtpConnection : public CFtpListener {
 public:
  using CFtpListener::CFtpListener;

  bool Init() override;

  /// Closes the socket that reports.
  void OnClose(CFtpSocket* socket) override;

  virtual void CloseSockets();
  virtual void DeleteSockets();

  /// Null before `Init` and after `DeleteSockets`.
  CFtpSocket* GetPrimarySocket() const { return primary_socket_.get(); }
  CFtpSocket* GetSecondarySocket() const { return secondary_socket_.get(); }
  CFtpSocket* GetListenSocket() const { return listen_socket_.get(); }

 protected:
  virtual std::unique_ptr<CFtpSocket> CreatePrimarySocket(CFtpListener& owner) = 0;
  virtual std::unique_ptr<CFtpSocket> CreateSecondarySocket(CFtpListener& owner) = 0;
  virtual std::unique_ptr<CFtpSocket> CreateListenSocket(CFtpListener& owner) {
    return CreateSecondarySocket(owner);
  }

  /// Hears of every internal failure, for a host that wants to show or log them.
  virtual void ReportError(CStringView /*text*/) {}

 private:
  std::unique_ptr<CFtpSocket> primary_socket_;
  std::unique_ptr<CFtpSocket> secondary_socket_;
  std::unique_ptr<CFtpSocket> listen_socket_;
};

}  // namespace harbix
