// Setting a data connection up: PASV, EPSV, PORT and EPRT, and the connection's arrival.

#include "engine/access/address_filter.h"
#include "engine/session/arguments.h"
#include "engine/session/harbix_connection.h"
#include "engine/settings/setting_keys.h"
#include "foundation/util/ipv4.h"
#include "platform/core/format.h"

namespace harbix {
namespace {

constexpr uint16_t PORT_FROM_RANGE = 0;

/// The ports below 1024 belong to other services, which the server must not be turned against.
bool IsAcceptableDataPort(uint16_t port) {
  constexpr uint16_t FTP_DATA_PORT = 20;
  constexpr uint16_t FTP_CONTROL_PORT = 21;
  constexpr uint16_t FIRST_UNPRIVILEGED_PORT = 1024;
  return port == FTP_DATA_PORT || port == FTP_CONTROL_PORT || port >= FIRST_UNPRIVILEGED_PORT;
}

// Shared by the passive listener and the active data socket, so both are bound to the same address
// and treat the peer's certificate alike.
bool CreateDataSocket(CFtpSocket& socket) {
  return socket.CreateEx(PORT_FROM_RANGE, GetBindAddress(), PeerCertificateMode::FromContext);
}

}  // namespace

// Takes the client's connection to the passive listener. The listener stays open while strangers
// call, and closes after the client's connection or a failed accept, so one PASV or EPSV yields at
// most one data connection.
void CHarbixConnection::OnAccept(CFtpSocket* socket) {
  thread_.AssertCurrent();
  CFtpConnection::OnAccept(socket);
  if (!state_.logged_in) return OnEvent(LogLevel::Error, FTP_EVENT_ACCEPT);
  CFtpSocket& data = GetDataSocket();
  // The open data connection is kept and the caller is not accepted into its socket. Notification
  // is switched on again for the listener.
  if (data.IsOpen()) {
    StampActivity();
    return GetPassiveListener().SetAcceptNotify(true);
  }

  const bool accepted = GetPassiveListener().Accept(data);
  if (accepted && !IsFromClient(data)) {
    // Passive ports are easy to guess. Whoever else knocks is sent away unheard, and the listener
    // goes on waiting for the client.
    data.Close();
    return OnEvent(LogLevel::Warning, FTP_EVENT_ACCEPT);
  }
  StampActivity();
  // Admission looks at the accepted socket, so it is tried only after a successful accept.
  const bool admitted = accepted && AdmitDataConnection();
  GetPassiveListener().Close();
  if (!admitted) RefuseDataConnection();
}

// Takes the outcome of the connection that `ConnectToClient` began. One that was made must still
// pass `AdmitDataConnection`; otherwise the socket is closed and a transfer that relies on it ends
// with a reply.
void CHarbixConnection::OnConnect(CFtpSocket* socket, bool connected) {
  thread_.AssertCurrent();
  CFtpConnection::OnConnect(socket, connected);
  if (!state_.logged_in) {
    OnEvent(LogLevel::Error, FTP_EVENT_CONNECT);
    return socket->Close();
  }
  if (IsTransferBusy()) StampActivity();
  if (connected && AdmitDataConnection()) return;
  GetDataSocket().Close();
  if (IsTransferBusy()) EndTransfer(ReplyCode::NoDataConnection);
}

// Serves PASV and EPSV. Both put up a new listener and differ in the reply: EPSV names only the
// port, PASV the address as well.
void CHarbixConnection::HandlePasv(const Request& request) {
  const bool extended = request.command == Command::Epsv;
  if (extended && !request.argument.empty()) {
    // Must come before the test for a single digit, which would refuse "ALL". This form opens no
    // listener; it only bars PASV, PORT and EPRT from now on.
    if (EqualsNoCase(request.argument, u"ALL")) {
      state_.epsv_only = true;
      return Reply(request, ReplyCode::Okay, u"EPSV ALL command successful.");
    }
    if (request.argument.size() != 1 || !IsDigit(request.argument.front())) {
      return Reply(request, ReplyCode::BadArguments);
    }
    // "1" goes on, "2" is a protocol not supported, and "12" or "x" has already been refused as a
    // bad argument.
    if (request.argument != u"1") return Reply(request, ReplyCode::ProtocolNotSupported);
  }
  if (!extended && RefuseAfterEpsvAll(request)) return;

  // An earlier listener or data connection must go first, or the next transfer could run over it
  // instead of the new one.
  CloseDataConnection();
  CFtpSocket& listener = GetPassiveListener();
  // The flag records whether listening succeeded, and `OpenDataConnection` later chooses its way
  // by it.
  state_.passive = CreateDataSocket(listener) && listener.Listen(1);
  if (!state_.passive) return Reply(request, ReplyCode::NoDataConnection);

  // The port is read back from the socket, because the call that created it named no particular
  // one.
  const uint16_t port = listener.GetSockName().value_or(SocketAddress()).port;
  if (extended) {
    return Reply(request, ReplyCode::ExtendedPassiveMode,
                 Format("Entering extended passive mode (|||{}|).", port));
  }
  // The default is the local address of the control connection, which the client has already
  // reached. A fixed address from the settings takes its place.
  CString address = GetControlSocket().GetSockName().value_or(SocketAddress()).address;
  address = GetFixedAddress(GetSettings()).value_or(address);
  Reply(request, ReplyCode::PassiveMode,
        Format("Entering passive mode ({}).", FormatPasvAddress(address, port)));
}

// Only notes where the client listens; the connection is made when a transfer command calls
// `OpenDataConnection`. Whether the address is the client's own is tested then, in
// `ConnectToClient`.
void CHarbixConnection::HandlePort(const Request& request) {
  if (!IsEnabled(setting::NET_PORT_STATE)) return Reply(request, ReplyCode::DeniedByPolicy);
  if (RefuseAfterEpsvAll(request)) return;
  CloseDataConnection();
  state_.passive = false;

  std::optional<SocketAddress> target;
  if (request.command == Command::Port) {
    target = ParsePortArgument(request.argument);
  } else if (const auto eprt = ParseEprtArgument(request.argument, EmptyFields::Refuse)) {
    // Empty fields were refused, so the protocol is 1 or 2. Past this test it is IPv4 and the
    // address looks like it.
    if (eprt->protocol == NetworkProtocol::IPv6) {
      return Reply(request, ReplyCode::ProtocolNotSupported);
    }
    target = eprt->target;
  }
  if (!target) return Reply(request, ReplyCode::BadArguments);
  if (!IsAcceptableDataPort(target->port))
    return Reply(request, ReplyCode::ParameterNotImplemented);
  state_.active_address = target;
  Reply(request, ReplyCode::Okay);
}

bool CHarbixConnection::RefuseAfterEpsvAll(const Request& request) {
  if (!state_.epsv_only) return false;
  // The fallback to 0 only keeps the index within the table. PORT, PASV and EPRT each have an
  // entry.
  const CStringView name = GetCommandName(FindCommandIndex(request.command).value_or(0));
  Reply(request, ReplyCode::BadArguments, Format("{} not allowed after EPSV ALL.", name));
  return true;
}

/// Announces the current command's transfer, with `text` in place of the usual one, or refuses it.
bool CHarbixConnection::OpenDataConnection(Representation type, CStringView text) {
  const Command command = state_.current.command;
  // In passive mode a listener that still waits is enough, and the transfer begins before the
  // client has connected. In active mode the connection is started here.
  if (!(state_.passive ? HasDataConnection() : ConnectToClient())) {
    list_stream_.Abort();
    EndSecondStage(ReplyCode::NoDataConnection);
    return false;
  }
  state_.data_channel_verified = false;

  const CStringView word = type == Representation::Binary ? u"BINARY" : u"ASCII";
  const CString usual_text =
      state_.passive ? Format("{} mode data connection already open; transfer starting.", word)
                     : Format("Opening {} mode data connection; transfer starting.", word);
  // Sent before the socket resumes, so the announcement goes ahead of whatever its events lead to.
  SendReply(command,
            state_.passive ? ReplyCode::TransferStarting : ReplyCode::OpeningDataConnection,
            text.empty() ? CStringView(usual_text) : text);

  // A client that connected early has had its events passed over until now.
  GetDataSocket().ResumeSend();
  GetDataSocket().ResumeReceive();
  return true;
}

/// Data goes to nobody but the client who controls the session.
bool CHarbixConnection::ConnectToClient() {
  CFtpSocket& socket = GetDataSocket();
  socket.Close();
  const std::optional<SocketAddress>& target = GetPortAddress();
  const std::optional<SocketAddress> client = GetControlSocket().GetPeerName();
  // The setting is asked again, since it may have changed after PORT. The addresses are compared
  // in parsed form, because PORT's is unchecked text, and no socket is created unless they agree.
  // The connection then goes to the control peer's address; only the port comes from the command.
  return target && client && IsEnabled(setting::NET_PORT_STATE) &&
         ParseIPv4(target->address) == ParseIPv4(client->address) && CreateDataSocket(socket) &&
         socket.Connect(client->address, target->port);
}

// The last step before data may flow, for both directions of connecting. On false the caller has
// to close the socket.
bool CHarbixConnection::AdmitDataConnection() {
  CFtpSocket& socket = GetDataSocket();
  if (!IsPeerAllowed(socket)) return false;
  if (state_.protection == Protection::Clear) return true;
  // Comes before the TLS mode is set, so that no clear text is accepted on a protected connection
  // in between.
  socket.RefuseClearText();
  return socket.SetTlsMode(TlsMode::Server);
}

bool CHarbixConnection::IsPeerAllowed(const CFtpSocket& socket) const {
  const std::optional<SocketAddress> peer = socket.GetPeerName();
  return peer && IsFromClient(socket) && IsAddressAllowed(peer->address);
}

bool CHarbixConnection::IsFromClient(const CFtpSocket& socket) const {
  const std::optional<SocketAddress> peer = socket.GetPeerName();
  const std::optional<SocketAddress> client = GetControlSocket().GetPeerName();
  // Ports are left out, as a data connection has a different one from the control connection. If
  // either name cannot be had, the peer counts as a stranger.
  return peer && client && peer->address == client->address;
}

/// A transfer that waits for the connection fails with it. With none waiting, a reply now would
/// put the client's replies out of step: its next transfer command finds no connection instead.
void CHarbixConnection::RefuseDataConnection() {
  if (IsTransferBusy()) return EndTransfer(ReplyCode::NoDataConnection);
  CloseDataConnection();
}

/// Whether there is one, or one is awaited.
bool CHarbixConnection::HasDataConnection() const {
  // `OnAccept` closes the listener once the client is connected, so the open socket has to count
  // as well.
  return GetDataSocket().IsOpen() || GetPassiveListener().IsListening();
}

// Leaves `state_.passive` alone. After a refused passive connection the next transfer therefore
// finds none and fails, rather than trying to connect to the client.
void CHarbixConnection::CloseDataConnection() {
  GetPassiveListener().Close();
  GetDataSocket().Close();
  state_.data_channel_verified = false;
}

}  // namespace harbix
