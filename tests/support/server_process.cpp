#include "tests/support/server_process.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/settings/registry_store.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

/// Sockets that allow it may share a port until one of them listens. Empty on failure.
os::CDescriptor BindShared(uint16_t port) {
  os::CDescriptor bound(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int on = 1;
  setsockopt(bound.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
  if (bind(bound.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return {};
  return bound;
}

}  // namespace

void StoreSettings(const StoredSettings& settings) {
  CPropertySet store;
  for (const auto& [name, text] : settings) store.SetString(FromCodePage(name), FromCodePage(text));
  EXPECT_TRUE(SaveToRegistry(SETTINGS_SUBKEY, store));
}

std::filesystem::path GetServerProgram() {
  return HARBIX_PROGRAM;
}

CReservedPort::CReservedPort() : holder_(BindShared(0)) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (getsockname(holder_.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("no free port");
  }
  port_ = ntohs(address.sin_port);
}

bool CReservedPort::HasListener() const {
  return !BindShared(port_);
}

CServerProcess::CServerProcess(const StoredSettings& settings, std::filesystem::path program)
    : program_(std::move(program)) {
  StoreSettings(settings);
  StoreSettings({{"NetTcpPort", std::to_string(GetPort())}});
  Start();
}

CServerProcess::~CServerProcess() {
  Stop();
}

void CServerProcess::Start() {
  process_ = std::make_unique<CChildProcess>(std::vector<std::string>{program_});
  const auto deadline = std::chrono::steady_clock::now() + 1min;
  while (!port_.HasListener()) {
    if (!process_->IsRunning() || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the server does not start: " + process_->GetErrors());
    }
    std::this_thread::sleep_for(2ms);
  }
}

void CServerProcess::Stop(int signal) {
  if (!process_) return;
  EXPECT_TRUE(process_->IsRunning()) << "the server ended by itself";
  process_->Signal(signal);
  EXPECT_EQ(process_->Wait(), 0) << process_->GetErrors();
  process_.reset();
}

std::string CServerProcess::GetUrl(const std::string& path) const {
  return "ftp://127.0.0.1:" + std::to_string(GetPort()) + "/" + path;
}

}  // namespace harbix::test
