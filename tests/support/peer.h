#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/net/openssl_ptr.h"
#include "platform/core/descriptor.h"
#include "tests/support/test_certificate.h"

namespace harbix::test {

struct TlsOptions {
  int version = 0;  ///< `TLS1_2_VERSION`, say; 0 takes the best.
  std::optional<Identity> identity;
};

/// The other end of a loopback connection, sharing no code with the sockets under test. Calls wait
/// as `WaitUntil` does, and throw when the connection will not do what they say.
class CPeer {
 public:
  CPeer() = default;
  explicit CPeer(os::CDescriptor connection) : socket_(std::move(connection)) {}

  /// Connects to 127.0.0.1, from that or another loopback address.
  explicit CPeer(uint16_t port, const std::string& from = "127.0.0.1");

  /// These go through TLS while it is on.
  void Send(std::string_view data);
  std::string Receive(size_t count);
  std::string ReceiveLine();  ///< Without its CR LF.

  /// Everything up to the close notification, the close or a reset.
  std::string ReceiveToEnd();

  /// Whatever has arrived so far, without waiting.
  std::string ReceiveAvailable();

  /// Whether the other side has closed or reset the connection. Does not wait.
  bool HasEnded();

  /// The handshake, as the client. False when it fails.
  bool StartTls(const TlsOptions& options = {});

  /// Exchanges close notifications and goes on in clear text. `clear_text` shares our write.
  void StopTls(std::string_view clear_text = {});
  /// Waits for the close notification and goes on in clear text. Ours is left for the caller to
  /// send as it likes, or not at all.
  std::string EndTls();
  void SendCloseNotification();
  bool GotCloseNotification() const;
  bool GotSessionTicket() const;

  /// For sending what no sound client would: the records for `data`, and bytes as they stand.
  std::string Encrypt(std::string_view data);
  void SendRaw(std::string_view bytes);
  void SendUrgent(std::string_view bytes);

  void ShutDownSending();

  /// Keeps the host from growing our receive buffer, as it does for a fast reader, so that what we
  /// leave unread stays with the sender.
  void LimitReceiveBuffer(int size);

  /// Neither sends a close notification.
  void Close() { *this = {}; }
  void Reset();

 private:
  /// Takes one block from the socket. False when none was there.
  bool Pull();
  void Decrypt();
  std::string TakeTlsOutput();
  std::string Take(size_t count);
  void Await(const std::function<bool()>& condition);

  os::CDescriptor socket_;
  SslPtr ssl_;
  std::string received_;
  bool ended_ = false;
};

/// A loopback port for the code under test to connect to.
class CPeerListener {
 public:
  explicit CPeerListener(const std::string& address = "127.0.0.1");

  uint16_t GetPort() const { return port_; }
  CPeer Accept();

 private:
  os::CDescriptor socket_;
  uint16_t port_ = 0;
};

}  // namespace harbix::test
