#include "foundation/net/ftp_connection.h"

#include "platform/core/exception.h"

namespace harbix {

bool CFtpConnection::Init() {
  CFtpListener::Init();
  try {
    primary_socket_ = CreatePrimarySocket(*this);
    secondary_socket_ = CreateSecondarySocket(*this);
    listen_socket_ = CreateListenSocket(*this);
  } catch (const CException&) {
    DeleteSockets();
    return false;
  }
  if (primary_socket_ && secondary_socket_ && listen_socket_) return true;
  ReportError(u"Failed to create connection sockets");
  return false;
}

void CFtpConnection::OnClose(CFtpSocket* socket) {
  CFtpListener::OnClose(socket);
  if (socket != nullptr) socket->Close();
}

void CFtpConnection::CloseSockets() {
  for (CFtpSocket* socket : {GetPrimarySocket(), GetSecondarySocket(), GetListenSocket()}) {
    if (socket != nullptr) socket->Close();
  }
}

void CFtpConnection::DeleteSockets() {
  primary_socket_.reset();
  secondary_socket_.reset();
  listen_socket_.reset();
}

}  // namespace harbix
