#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/peer.h"

namespace harbix::test {

struct Reply {
  int code = 0;
  std::string text;  ///< Every line as it came, code included, with LF between them.
};

/// The port that a 229 or 227 reply names: the number after "|||", or the last two of six.
uint16_t GetPassivePort(const Reply& reply);

/// A command, and the code that must answer it.
struct Exchange {
  std::string command;
  int code;
};

/// An FTP client that does exactly what it is told, to a server in this process or in another.
class CFtpClient {
 public:
  /// Connects and reads the greeting.
  explicit CFtpClient(uint16_t port, const std::string& from = "127.0.0.1");

  const Reply& GetGreeting() const { return greeting_; }
  CPeer& GetControl() { return control_; }

  Reply ReadReply();
  Reply Ask(const std::string& command);

  /// Fails the test for each command that gets another code.
  void Converse(const std::vector<Exchange>& exchanges);

  /// Logs in and goes to /pub in binary mode.
  void LogIn(const std::string& user = "anonymous", const std::string& password = "guest@test");

  /// AUTH TLS and the handshake. Data connections are protected from then on.
  void Secure(const TlsOptions& options = {});

  /// Whether `Begin` shakes hands on the data connection, and how.
  void SetDataTls(std::optional<TlsOptions> options) { data_tls_ = std::move(options); }

  /// Has `Begin` use PORT instead of EPSV.
  void SetActive(bool active) { active_ = active; }

  /// EPSV, and the port that it names.
  uint16_t EnterPassiveMode();

  /// Sets a data connection up and starts a transfer on it. Throws unless the server goes along.
  CPeer Begin(const std::string& command, uint64_t restart_offset = 0);

  /// Closes a data connection in good order, and returns the code of the transfer's last reply.
  int Finish(CPeer& data);

  /// Whole transfers. They fail the test unless the last reply is 226.
  std::string Download(const std::string& command, uint64_t restart_offset = 0);
  void Upload(const std::string& command, std::string_view contents, uint64_t restart_offset = 0);

 private:
  CPeer control_;
  std::string address_;
  Reply greeting_;
  std::optional<TlsOptions> data_tls_;
  bool active_ = false;
};

}  // namespace harbix::test
