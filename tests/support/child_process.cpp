/*
 * Starts a program through fork and exec, with its output and errors going to log files that can
 * be read at any time. The exit status is collected once, by Reap, and kept; every other method
 * learns from it whether the program still runs. The destructor kills what is left and waits for
 * it, so no zombie remains.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

// Shells and env use the same status for a command that was not found.
constexpr int CANNOT_START = 127;
constexpr int ENDED_BY_SIGNAL = 128;

std::filesystem::path MakeLogFile() {
  static int count = 0;
  std::filesystem::path path = ScratchPath("logs") / std::to_string(++count);
  // The file must exist before the fork, because Redirect opens it without O_CREAT.
  WriteHostFile(path, "");
  return path;
}

bool Redirect(int stream, const char* path, int flags) {
  // If open fails, dup2 gets -1 and fails too, so one comparison covers both. The opened
  // descriptor closes on exec, while the copy made by dup2 stays open.
  return dup2(open(path, flags | O_CLOEXEC), stream) == stream;
}

}  // namespace

CChildProcess::CChildProcess(const std::vector<std::string>& command,
                             const std::vector<std::string>& environment)
    : output_file_(MakeLogFile()), error_file_(MakeLogFile()) {
  // env applies its entries from left to right, so those of the caller override these defaults. It
  // also looks the command up in the path.
  std::vector<std::string> words = {"/usr/bin/env", "DISPLAY=", "WAYLAND_DISPLAY=",
                                    "QT_QPA_PLATFORM=", "DBUS_SESSION_BUS_ADDRESS=disabled:"};
  words.insert(words.end(), environment.begin(), environment.end());
  words.insert(words.end(), command.begin(), command.end());
  // One element more than there are words, and it stays null, as execv requires. The list is built
  // before the fork because a child of a process with threads should not allocate memory.
  std::vector<char*> argv(words.size() + 1);
  for (size_t i = 0; i < words.size(); ++i) argv[i] = words[i].data();

  id_ = fork();
  if (id_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (id_ > 0) return;

  prctl(PR_SET_PDEATHSIG, SIGKILL);  // A test that crashes leaves no server behind.
  if (Redirect(STDIN_FILENO, "/dev/null", O_RDONLY) &&
      Redirect(STDOUT_FILENO, output_file_.c_str(), O_WRONLY) &&
      Redirect(STDERR_FILENO, error_file_.c_str(), O_WRONLY)) {
    execv(argv[0], argv.data());
  }
  // Leaves without running the destructors and exit handlers that the child has inherited from the
  // test program.
  _exit(CANNOT_START);
}

CChildProcess::~CChildProcess() {
  Signal(SIGKILL);
  Reap(0);
}

bool CChildProcess::IsRunning() {
  Reap(WNOHANG);
  return !status_;
}

void CChildProcess::Signal(int number) {
  // Once the program has been reaped, the system may give its id to another process, so a signal
  // goes out only while it is still ours.
  if (IsRunning()) kill(id_, number);
}

int CChildProcess::Wait() {
  const auto deadline = std::chrono::steady_clock::now() + 1min;
  while (IsRunning()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the program does not end";
      Signal(SIGKILL);
      Reap(0);
    }
    std::this_thread::sleep_for(2ms);
  }
  return status_.value_or(CANNOT_START);
}

std::string CChildProcess::GetOutput() const {
  return ReadHostFile(output_file_);
}

std::string CChildProcess::GetErrors() const {
  return ReadHostFile(error_file_);
}

void CChildProcess::Reap(int options) {
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the program runs, and the status stays empty. Once it is
  // set, waitpid is not called again. A program ended by SIGKILL, signal 9, gives 128 + 9 = 137.
  if (status_ || waitpid(id_, &status, options) != id_) return;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : ENDED_BY_SIGNAL + WTERMSIG(status);
}

}  // namespace harbix::test
