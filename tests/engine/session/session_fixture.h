#pragma once

#include <map>
#include <memory>

#include <gmock/gmock.h>

#include "engine/settings/setting_keys.h"
#include "tests/support/ftp_client.h"
#include "tests/support/scratch_home.h"
#include "tests/support/test_host.h"

namespace harbix::test {

/// A running server, and one client that is logged in with all rights, in /pub, in binary mode.
class SessionFixture : public testing::Test {
 protected:
  using Settings = std::map<CStringView, CStringView>;

  void SetUp() override { Restart(); }

  /// Starts the service anew with other settings, and logs in again.
  void Restart(const Settings& settings = {}) {
    client_.reset();
    for (const auto& [key, value] : settings) host.Set(key, value);
    host.Start();
    client_ = std::make_unique<CFtpClient>(host.GetPort());
    client_->LogIn();
  }

  CFtpClient& Client() { return *client_; }
  CPeer& Control() { return client_->GetControl(); }
  CFtpClient Connect() { return CFtpClient(host.GetPort()); }
  void Converse(const std::vector<Exchange>& exchanges) { client_->Converse(exchanges); }
  std::string Ask(const std::string& command) { return client_->Ask(command).text; }

  /// Files in /pub.
  static std::filesystem::path PathOf(const std::string& name) {
    return DevicePath("My Documents/" + name);
  }
  static void WriteFile(const std::string& name, std::string_view contents) {
    WriteHostFile(PathOf(name), contents);
  }
  static std::string ReadFile(const std::string& name) { return ReadHostFile(PathOf(name)); }
  static bool Exists(const std::string& name) { return std::filesystem::exists(PathOf(name)); }

  /// More than the host will buffer for a client that does not read.
  static std::string WriteLargeFile(const std::string& name) {
    std::string contents = RandomBytes(24 << 20);
    WriteFile(name, contents);
    return contents;
  }

  CTestHost host;

 private:
  std::unique_ptr<CFtpClient> client_;
};

}  // namespace harbix::test
