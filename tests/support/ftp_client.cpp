/*
 * Speaks FTP over one control connection and opens a data connection for each transfer. Begin
 * prepares the data connection, sends the command and shakes hands if TLS is on; Finish closes it
 * and reads the last reply. Each command reads exactly one reply, so a reply left unread would be
 * taken for the answer to the next command.
 */
#include "tests/support/ftp_client.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace harbix::test {

// The greeting is read through the control connection, so that member has to be declared, and
// thereby set up, before it.
CFtpClient::CFtpClient(uint16_t port, const std::string& from)
    : control_(port, from), address_(from), greeting_(ReadReply()) {}

Reply CFtpClient::ReadReply() {
  std::string line = control_.ReceiveLine();
  Reply reply{std::stoi(line.substr(0, 3)), line};
  // A reply of several lines ends with the line that has the code followed by a space. "230-Hello"
  // goes on, and "230 Done" ends it.
  while (!line.starts_with(fmt::format("{} ", reply.code))) {
    line = control_.ReceiveLine();
    reply.text += "\n" + line;
  }
  return reply;
}

Reply CFtpClient::Ask(const std::string& command) {
  control_.Send(command + "\r\n");
  return ReadReply();
}

void CFtpClient::Converse(const std::vector<Exchange>& exchanges) {
  for (const auto& [command, code] : exchanges) {
    const Reply reply = Ask(command);
    EXPECT_EQ(reply.code, code) << command << " -> " << reply.text;
  }
}

void CFtpClient::LogIn(const std::string& user, const std::string& password) {
  Converse({{"USER " + user, 331}, {"PASS " + password, 230}, {"CWD /pub", 250}, {"TYPE I", 200}});
}

void CFtpClient::Secure(const TlsOptions& options) {
  Converse({{"AUTH TLS", 234}});
  if (!control_.StartTls(options)) throw std::runtime_error("the control handshake failed");
  // Set only after the handshake on the control connection has succeeded. Begin then uses the same
  // options for data.
  data_tls_ = options;
}

uint16_t GetPassivePort(const Reply& reply) {
  const std::string& text = reply.text;
  // For "(|||1234|)" the digits after the bars are read, and stoi stops at the next bar.
  if (reply.code == 229) return static_cast<uint16_t>(std::stoi(text.substr(text.find("|||") + 3)));
  const size_t low = text.rfind(',');
  const size_t high = text.rfind(',', low - 1);
  // The last two numbers are the high and low byte of the port: "(127,0,0,1,4,210)" gives 4 * 256
  // + 210 = 1234.
  return static_cast<uint16_t>(std::stoi(text.substr(high + 1)) * 256 +
                               std::stoi(text.substr(low + 1)));
}

uint16_t CFtpClient::EnterPassiveMode() {
  const Reply reply = Ask("EPSV");
  if (reply.code != 229) throw std::runtime_error("EPSV -> " + reply.text);
  return GetPassivePort(reply);
}

CPeer CFtpClient::Begin(const std::string& command, uint64_t restart_offset) {
  CPeer data;
  std::optional<CPeerListener> listener;
  if (active_) {
    const uint16_t port = listener.emplace(address_).GetPort();
    std::string numbers = fmt::format("{},{},{}", address_, port >> 8, port & 0xFF);
    std::replace(numbers.begin(), numbers.end(), '.', ',');
    Converse({{"PORT " + numbers, 200}});
  } else {
    data = CPeer(EnterPassiveMode(), address_);
  }
  // REST applies to the command that follows it, so nothing may be sent in between.
  if (restart_offset > 0) Converse({{fmt::format("REST {}", restart_offset), 350}});

  const Reply reply = Ask(command);
  // In passive mode the data connection is already open, which the server reports with 125. In
  // active mode it has yet to connect and says 150, and only then is there something to accept.
  if (reply.code != (active_ ? 150 : 125)) throw std::runtime_error(command + " -> " + reply.text);
  if (listener) data = listener->Accept();
  if (data_tls_ && !data.StartTls(*data_tls_))
    throw std::runtime_error("the data handshake failed");
  return data;
}

int CFtpClient::Finish(CPeer& data) {
  // After an upload the server has not yet closed its side, so it is told here that the data is
  // complete. After a download its own notification has already come.
  if (data_tls_ && !data.GotCloseNotification()) data.SendCloseNotification();
  data.Close();
  return ReadReply().code;
}

std::string CFtpClient::Download(const std::string& command, uint64_t restart_offset) {
  CPeer data = Begin(command, restart_offset);
  std::string contents = data.ReceiveToEnd();
  // Under TLS, the end of the data must be announced and not just be the end of the connection,
  // which could also mean a transfer cut short.
  EXPECT_EQ(data.GotCloseNotification(), data_tls_.has_value()) << command;
  EXPECT_EQ(Finish(data), 226) << command;
  return contents;
}

void CFtpClient::Upload(const std::string& command, std::string_view contents,
                        uint64_t restart_offset) {
  CPeer data = Begin(command, restart_offset);
  data.Send(contents);
  EXPECT_EQ(Finish(data), 226) << command;
}

}  // namespace harbix::test
