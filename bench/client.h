#pragma once

#include <cstdint>
#include <string>

#include "bench/connection.h"
#include "engine/session/reply_table.h"

namespace harbix::bench {

enum class Security { Clear, Tls };

/// A blocking FTP client that does as little as it can, so that the time is the server's. Any reply
/// but the expected one is an exception.
class CClient {
 public:
  /// Logs in and goes to /pub in binary mode. TLS covers the data connections too.
  explicit CClient(uint16_t port, Security security = Security::Clear);

  /// Returns the last line of the reply.
  std::string Ask(const std::string& command, ReplyCode expected = ReplyCode::Okay);

  /// Sends a command and leaves its reply unread.
  void Tell(const std::string& command);

  /// Whether something has come that nobody has read.
  bool HasReply() const { return control_.HasInput(); }

  /// Starts a transfer on a new passive connection.
  CConnection Begin(const std::string& command);

  /// Closes the connection, and waits until the server calls the transfer complete.
  void Finish(CConnection& data);

  /// A whole RETR, of which exactly `size` bytes must come.
  void Download(const std::string& name, size_t size);

 private:
  std::string Expect(ReplyCode expected);

  CConnection control_;
  Security security_;
};

}  // namespace harbix::bench
