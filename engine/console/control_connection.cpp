// How a console's connection begins and ends.

#include "engine/console/control_connection.h"

#include "engine/access/address_filter.h"
#include "engine/console/frame.h"
#include "engine/settings/setting_keys.h"
#include "engine/settings/setting_readers.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"

namespace harbix {
namespace {

// Opens, admits and ends the single link between an engine and a console. In engine mode
// InitConsole may open the console port, and OnAccept passes a newcomer to AdmitConsole; otherwise
// Connect dials an engine, and OnConnect passes the result to JoinEngine. Both gates check the
// peer's address, demand TLS of any peer but the local one, and only then reset the link's
// buffers. A refusal at either gate closes the socket.
constexpr CStringView ANY_ADDRESS = u"0.0.0.0";
constexpr CStringView LOOPBACK_ADDRESS = u"127.0.0.1";
constexpr int BACKLOG = 1;

}  // namespace

bool CFtpControlConnection::InitConsole(bool engine_mode) {
  if (!CFtpConnection::Init()) return false;
  engine_mode_ = engine_mode;

  // Allocated before the port opens, so a console cannot be accepted while there are no buffers
  // for its frames.
  try {
    output_.Alloc(MAX_FRAME_SIZE, /*zero_fill=*/true);
    input_.Alloc(MAX_FRAME_SIZE, /*zero_fill=*/true);
  } catch (const CMemoryException&) {
    ReportError(u"Failed to allocate control connection buffers");
    return false;
  }

  try {
    // Without engine mode or with the setting off, no port is opened and that counts as success.
    const bool port_wanted = engine_mode && IsSettingTrue(settings_, setting::SYS_CONSOLE_STATE);
    return !port_wanted || OpenConsolePort();
  } catch (const CException&) {
    ReportError(u"Unknown exception in control connection initialization");
    return false;
  }
}

void CFtpControlConnection::CloseAll() {
  for (CFtpSocket* socket : {GetPrimarySocket(), GetSecondarySocket(), &loopback_listener_}) {
    if (socket != nullptr) socket->Close();
  }
}

uint16_t CFtpControlConnection::GetConsolePort() const {
  return static_cast<uint16_t>(GetPositiveSetting(settings_, setting::SYS_CONSOLE_PORT));
}

bool CFtpControlConnection::Connect(CStringView address, uint16_t port) {
  CFtpSocket& socket = GetConsoleSocket();
  // One link at a time: an open console socket is left as it is. A result of true means only that
  // connecting has begun; OnConnect brings the outcome and clears connecting_.
  if (socket.IsOpen()) return false;
  connecting_ = socket.CreateEx(0, GetBindAddress(), PeerCertificateMode::FromContext) &&
                socket.Connect(address, port);
  return connecting_;
}

void CFtpControlConnection::OnAccept(CFtpSocket* socket) {
  CFtpConnection::OnAccept(socket);
  if (socket != GetPrimarySocket() && socket != &loopback_listener_) return;

  CFtpSocket& console = GetConsoleSocket();
  if (console.IsOpen()) {
    // Accepting and dropping the latecomer takes it out of the listener's queue, so it is turned
    // away at once instead of waiting for the present console to leave.
    CFtpSocket latecomer(*this);  // Closes as it goes out of scope.
    socket->Accept(latecomer);
    return;
  }
  // Accepted first and judged afterwards, because AdmitConsole reads the peer's address from the
  // connected socket.
  if (socket->Accept(console) && !AdmitConsole()) console.Close();
}

void CFtpControlConnection::OnConnect(CFtpSocket* socket, bool connected) {
  CFtpConnection::OnConnect(socket, connected);
  if (socket != GetSecondarySocket()) return;
  connecting_ = false;
  if (!connected || (!engine_mode_ && !JoinEngine())) socket->Close();
}

void CFtpControlConnection::OnTlsClose(CFtpSocket* socket) {
  CFtpConnection::OnTlsClose(socket);
  // The end of TLS ends the link too; it does not go on in clear text.
  if (socket == GetSecondarySocket()) socket->Close();
}

void CFtpControlConnection::OnTlsError(CFtpSocket* socket) {
  CFtpConnection::OnTlsError(socket);
  if (socket == GetSecondarySocket()) socket->Close();
}

// Drops what an earlier link left behind, such as part of a frame or an open request, so that the
// new peer starts afresh.
void CFtpControlConnection::ResetLink() {
  output_.Reset();
  input_.Reset();
  request_.Reset();
  matched_setting_.reset();
}

bool CFtpControlConnection::OpenConsolePort() {
  const CString address = GetBindAddress();
  const uint16_t port = GetConsolePort();
  const PeerCertificateMode mode = IsSettingTrue(settings_, setting::SYS_CONSOLE_AUTH_PEER)
                                       ? PeerCertificateMode::Required
                                       : PeerCertificateMode::None;

  CFtpSocket& listener = *GetPrimarySocket();
  if (!listener.CreateEx(port, address, mode) || !listener.Listen(BACKLOG)) {
    ReportError(Format("Failed to create remote console listen socket ({}:{})", address, port));
    return false;
  }
  if (address == ANY_ADDRESS || address == LOOPBACK_ADDRESS) return true;

  if (!loopback_listener_.CreateEx(port, LOOPBACK_ADDRESS, PeerCertificateMode::FromContext) ||
      !loopback_listener_.Listen(BACKLOG)) {
    ReportError(Format("Failed to create local console listen socket (port {})", port));
    return false;
  }
  return true;
}

bool CFtpControlConnection::AdmitConsole() {
  const auto peer = GetConsoleSocket().GetPeerName();
  if (!peer || !engine_mode_) return false;
  // A local console gets in whatever the address rules say, so no rule can shut it out. JoinEngine
  // makes no such exception.
  if (peer->address != LOOPBACK_ADDRESS && !IsAddressAllowed(peer->address)) return false;
  if (!SecureUnlessLocal(peer->address, TlsMode::Server)) return false;

  ResetLink();
  // A schedule that stops all traffic must not lock out the one who can take it back.
  GetConsoleSocket().SetUnthrottled(true);
  return true;
}

bool CFtpControlConnection::JoinEngine() {
  const auto peer = GetConsoleSocket().GetPeerName();
  if (!peer || !IsAddressAllowed(peer->address)) return false;
  if (!SecureUnlessLocal(peer->address, TlsMode::Client)) return false;

  ResetLink();
  return true;
}

bool CFtpControlConnection::SecureUnlessLocal(CStringView peer, TlsMode role) {
  if (peer == LOOPBACK_ADDRESS) return true;
  // Set before the handshake begins, so that a remote peer cannot carry on without one. When TLS
  // cannot be started, the false result makes the callers close the socket.
  GetConsoleSocket().RefuseClearText();
  return GetConsoleSocket().SetTlsMode(role);
}

}  // namespace harbix
