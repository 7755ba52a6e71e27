#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/reserved_port.h"

namespace harbix::test {

/// The heading of registry.ini below which the settings lie, with its line end.
inline constexpr std::string_view SETTINGS_HEADING =
    "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings]\n";

/// Writes the running test's registry.ini by hand: the settings' heading on line 1, `NetTcpPort`
/// for `port` on line 2, and `lines` as they stand from line 3 on.
void WriteRegistryForPort(const CReservedPort& port, std::string_view lines);

/// Settings by name, as the registry holds them.
using StoredSettings = std::map<std::string, std::string>;

/// Lays `settings` over those in the running test's home.
void StoreSettings(const StoredSettings& settings);

/// The path of the built `Harbix`.
std::filesystem::path GetServerProgram();

/// Starts the built program on the registry that the test wrote, with `before` ahead of it on the
/// command line (such as `prlimit` and its limits), and waits until it listens on `port` or ends.
std::unique_ptr<CChildProcess> StartProgram(const CReservedPort& port,
                                            std::vector<std::string> before = {});

/// The built program, serving the running test's home on a free port.
class CServerProcess {
 public:
  /// Stores the settings and the port, then calls `Start`.
  explicit CServerProcess(const StoredSettings& settings = {},
                          std::filesystem::path program = GetServerProgram());

  /// Calls `Stop`.
  ~CServerProcess();

  /// Starts the program, on the same port every time, and waits until it listens. Throws when it
  /// ends instead.
  void Start();

  /// Ends the program with the signal, and fails the test unless its exit status is 0. Does nothing
  /// the second time.
  void Stop(int signal = SIGTERM);

  uint16_t GetPort() const { return port_.Get(); }

  /// `GetUrl("pub/a.txt")` is "ftp://127.0.0.1:<port>/pub/a.txt".
  std::string GetUrl(const std::string& path = {}) const;

  /// Between `Start` and `Stop` only.
  CChildProcess& GetProcess() { return *process_; }

 private:
  std::filesystem::path program_;
  CReservedPort port_;
  std::unique_ptr<CChildProcess> process_;
};

}  // namespace harbix::test
