#pragma once

#include <cstdint>
#include <optional>

#include "engine/messages/message.h"
#include "engine/messages/request.h"
#include "foundation/net/ftp_connection.h"
#include "foundation/settings/property_set.h"
#include "foundation/util/fifo_buffer.h"
#include "platform/core/text.h"

namespace harbix {

/// The link between the engine and one management console at a time. It can be either end.
///
/// A peer at 127.0.0.1 talks in plain TCP. Any other has to pass the address filter and never moves
/// a byte outside TLS. The engine's end takes requests and schedules, each of which carries the
/// console password; a wrong password, like anything else that is amiss, closes the connection and
/// leaves the port open for the next console. While no console password is set, none is admitted.
///
/// The primary socket listens for consoles and the secondary one is the connection. The listen
/// socket is left to a subclass. User-interface thread only.
class CFtpControlConnection : public CFtpConnection {
 public:
  using CFtpConnection::CFtpConnection;

  /// Makes the sockets and buffers. In engine mode it also opens the console port, provided that
  /// the settings ask for it by now; nothing opens it later. Failures go to `ReportError`.
  bool InitConsole(bool engine_mode);

  /// Closes the console port and the connection.
  void CloseAll();

  /// Where the link, the controller and its sessions read their settings. The host fills it.
  CPropertySet& GetSettings() { return settings_; }
  const CPropertySet& GetSettings() const { return settings_; }

  uint16_t GetConsolePort() const;

  /// As the setting has it: a verifier or, from an older installation, the password itself.
  CString GetConsolePassword() const;

  /// For a console's end: starts to connect to an engine. False while there is a connection.
  bool Connect(CStringView address, uint16_t port);

  /// Whether there is a connection and it has taken all of the last message.
  bool CanSend() const;

  /// False, with nothing sent, unless `CanSend` and the message fits into a frame.
  bool SendMsg(MessageType type, CFtpMsgObject& message);

  /// Whether a whole frame has arrived, and its type or `FTP_MSG_NONE`.
  bool HasMessage() const;
  uint8_t PeekMsgType() const;

  /// Takes that frame. When it cannot be loaded into `message` it stays, and the result is false.
  bool ReceiveMsg(CFtpMsgObject& message);

  void OnAccept(CFtpSocket* socket) override;
  void OnConnect(CFtpSocket* socket, bool connected) override;
  void OnSend(CFtpSocket* socket) override;
  void OnReceive(CFtpSocket* socket) override;
  void OnTlsClose(CFtpSocket* socket) override;
  void OnTlsError(CFtpSocket* socket) override;

 protected:
  /// Forgets the last connection; runs at the start of each new one.
  virtual void ResetLink();

  /// A request with the right password has been merged into the stored one.
  virtual void OnRequest() {}

  /// All that the console has asked for and not been given yet.
  CFtpReqMsg& GetStoredRequest() { return request_; }

  /// Whether the console's last request carried what is the console password now.
  bool IsAuthorised() const;

  CFtpSocket& GetConsoleSocket() const { return *GetSecondarySocket(); }

 private:
  bool OpenConsolePort();
  bool AdmitConsole();
  bool JoinEngine();

  /// Starts TLS in the given role unless the peer is on this device.
  bool SecureUnlessLocal(CStringView peer, TlsMode role);

  void SendPending();

  // These give false when the connection has to be closed.
  bool ReceiveMore();
  bool TakeMessages();
  bool TakeRequest();
  bool TakeSchedule();

  bool IsConsolePassword(CStringView password) const;

  CPropertySet settings_;
  bool engine_mode_ = false;

  /// The socket is open a moment before `OnConnect` has checked the peer and started TLS.
  bool connecting_ = false;

  CFifoBuffer output_;
  CFifoBuffer input_;
  CFtpReqMsg request_;

  /// The password setting that the stored request's password was found to match.
  std::optional<CString> matched_setting_;

  /// Keeps the port within reach of the device itself when the bind address does not.
  CFtpSocket loopback_listener_{*this};
};

}  // namespace harbix
