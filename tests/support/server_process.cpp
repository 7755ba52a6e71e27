#include "tests/support/server_process.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/settings/registry_store.h"
#include "tests/support/scratch_home.h"
#include "tests/support/wait.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

}  // namespace

void WriteRegistryForPort(const CReservedPort& port, std::string_view lines) {
  WriteHostFile(RegistryPath(), std::string(SETTINGS_HEADING) + "NetTcpPort=" +
                                    std::to_string(port.Get()) + "\n" + std::string(lines));
}

void StoreSettings(const StoredSettings& settings) {
  CPropertySet store;
  for (const auto& [name, text] : settings) store.SetString(FromCodePage(name), FromCodePage(text));
  EXPECT_TRUE(SaveToRegistry(SETTINGS_SUBKEY, store));
}

std::filesystem::path GetServerProgram() {
  return HARBIX_PROGRAM;
}

std::unique_ptr<CChildProcess> StartProgram(const CReservedPort& port,
                                            std::vector<std::string> before) {
  before.push_back(GetServerProgram());
  auto program = std::make_unique<CChildProcess>(before);
  WaitUntil([&] { return port.HasListener() || !program->IsRunning(); });
  return program;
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
