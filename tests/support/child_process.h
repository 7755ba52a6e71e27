#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harbix::test {

/// A program that a test starts, in the test's home and without a display. It is killed if it
/// still runs when the object dies.
class CChildProcess {
 public:
  /// `command` is the program, looked up in `$PATH`, and its arguments. `environment` holds
  /// "NAME=value" entries that go over the test's own.
  explicit CChildProcess(const std::vector<std::string>& command,
                         const std::vector<std::string>& environment = {});
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;
  ~CChildProcess();

  pid_t GetId() const { return id_; }
  bool IsRunning();
  void Signal(int number);

  /// Waits for the end and returns the exit status, or 128 + the signal that ended the program.
  /// One that takes more than a minute fails the test and is killed.
  int Wait();

  /// What the program has written so far.
  std::string GetOutput() const;
  std::string GetErrors() const;

 private:
  void Reap(int options);

  std::filesystem::path output_file_;
  std::filesystem::path error_file_;
  pid_t id_ = -1;
  std::optional<int> status_;
};

}  // namespace harbix::test
