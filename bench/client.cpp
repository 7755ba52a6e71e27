#include "bench/client.h"

#include <stdexcept>
#include <string_view>

#include "bench/measuring.h"

namespace harbix::bench {
namespace {

constexpr std::string_view BEFORE_PORT = "(|||";

}  // namespace

CClient::CClient(uint16_t port, Security security) : control_(port), security_(security) {
  Expect(ReplyCode::Ready);
  if (security == Security::Tls) {
    Ask("AUTH TLS", ReplyCode::SecurityAccepted);
    control_.ConnectTls();
    Ask("PBSZ 0");
    Ask("PROT P");
  }
  Ask("USER anonymous", ReplyCode::NeedPassword);
  Ask("PASS bench@localhost", ReplyCode::LoggedIn);
  Ask("CWD /pub", ReplyCode::FileActionOkay);
  Ask("TYPE I");
}

std::string CClient::Ask(const std::string& command, ReplyCode expected) {
  Tell(command);
  return Expect(expected);
}

void CClient::Tell(const std::string& command) {
  control_.Send(command + "\r\n");
}

CConnection CClient::Begin(const std::string& command) {
  const std::string reply = Ask("EPSV", ReplyCode::ExtendedPassiveMode);
  const size_t mark = reply.find(BEFORE_PORT);
  Require(mark != std::string::npos, "EPSV names no port");
  CConnection data(static_cast<uint16_t>(std::stoi(reply.substr(mark + BEFORE_PORT.size()))));
  Ask(command, ReplyCode::TransferStarting);
  if (security_ == Security::Tls) data.ConnectTls();
  return data;
}

void CClient::Finish(CConnection& data) {
  data.Close();
  Expect(ReplyCode::TransferComplete);
}

void CClient::Download(const std::string& name, size_t size) {
  CConnection data = Begin("RETR " + name);
  data.Discard(size);
  Finish(data);
}

std::string CClient::Expect(ReplyCode expected) {
  const std::string code = std::to_string(ToNumber(expected));
  std::string line = control_.ReceiveLine();
  if (!line.starts_with(code)) throw std::runtime_error("expected " + code + ", got " + line);
  while (!line.starts_with(code + ' ')) line = control_.ReceiveLine();
  return line;
}

}  // namespace harbix::bench
