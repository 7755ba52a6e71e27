#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/net/openssl_ptr.h"
#include "platform/core/descriptor.h"

namespace harbix::bench {

/// One end of a blocking loopback connection. The client and the floors both use it, so neither
/// has the better code. Calls throw when they fail, or get nowhere for half a minute.
class CConnection {
 public:
  using BlockHandler = std::function<void(std::string_view)>;

  explicit CConnection(os::CDescriptor connected);
  explicit CConnection(uint16_t port);

  /// The handshake. The client offers one version and one cipher, so every server uses the same.
  void ConnectTls();
  void AcceptTls(SSL_CTX* context);

  void Send(std::string_view data);

  /// Without its CR LF. Not to be mixed with the other ways to receive.
  std::string ReceiveLine();

  /// Whether something has come that nobody has read. Does not wait.
  bool HasInput() const;

  /// These move 32 KiB at a time.
  void SendFile(const std::filesystem::path& path);
  void ReceiveFile(const std::filesystem::path& path);
  void ReceiveToEnd(const BlockHandler& handle);

  /// Receives to the end, which must come after exactly `size` bytes.
  void Discard(size_t size);

  /// Runs a program from `$PATH` in `folder`, with its output going straight into the socket.
  void SendOutputOf(std::vector<std::string> command, const std::filesystem::path& folder);

  /// Sends the close notification first, where TLS is on.
  void Close();

 private:
  void ShakeHands(SSL_CTX* context, int (*role)(SSL*));

  /// What one read brings, valid until the next. Empty at the orderly end.
  std::string_view ReceiveBlock();

  os::CDescriptor socket_;
  SslPtr ssl_;
  std::vector<char> block_;
  std::string unread_;
};

/// A free loopback port for a floor to serve on.
class CListener {
 public:
  CListener();

  uint16_t GetPort() const { return port_; }
  CConnection Accept() const;

 private:
  os::CDescriptor socket_;
  uint16_t port_ = 0;
};

}  // namespace harbix::bench
