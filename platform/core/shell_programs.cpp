#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <thread>

#include "platform/core/host_io.h"
#include "platform/core/location.h"
#include "platform/core/shell.h"

namespace harbix::os {
namespace {

namespace fs = std::filesystem;

/// Starts a child that inherits neither our descriptors nor what we did to our signals.
class CSpawner {
 public:
  CSpawner() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  CSpawner(const CSpawner&) = delete;
  CSpawner& operator=(const CSpawner&) = delete;
  ~CSpawner() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }

  /// The first word is the program's path.
  std::optional<pid_t> Spawn(std::vector<std::string> words, const fs::path& directory) {
    std::vector<char*> pointers(words.size() + 1);
    std::ranges::transform(words, pointers.begin(), [](std::string& word) { return word.data(); });

    pid_t child = 0;
    const bool prepared =
        ResetSignals() &&
        posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0 &&
        (directory.empty() ||
         posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str()) == 0);
    if (!prepared) {
      errno = ENOMEM;
      return std::nullopt;
    }
    // The spawn reports its failure, the exec's among them, as its result and not in errno.
    errno = posix_spawn(&child, pointers[0], &actions_, &attributes_, pointers.data(), environ);
    if (errno != 0) return std::nullopt;
    return child;
  }

 private:
  bool ResetSignals() {
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    return posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
           posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
           posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) ==
               0;
  }

  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

void WaitForExit(pid_t child) {
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) continue;
}

bool HoldsNul(const std::string& word) {
  return word.find('\0') != std::string::npos;
}

std::vector<std::string> SplitParameters(CStringView parameters) {
  std::vector<std::string> words;
  bool in_word = false;
  bool quoted = false;
  for (const char c : ToCodePage(parameters)) {
    if (c == ' ' && !quoted) {
      in_word = false;
      continue;
    }
    if (!std::exchange(in_word, true)) words.emplace_back();
    if (c == '"') {
      quoted = !quoted;
    } else {
      words.back() += c;
    }
  }
  return words;
}

/// Throws unless the path names something that exists for the device.
fs::path FindOnHost(CStringView path) {
  RequireEntry(Locate(path));
  return GetHostPath(path);
}

}  // namespace

bool StartHostProgram(const fs::path& program, const std::vector<std::string>& arguments,
                      const fs::path& directory, Wait wait) {
  if (program.empty()) {
    errno = ENOENT;
    return false;
  }
  // A relative path would be looked up from the child's new directory.
  std::error_code error;
  std::vector<std::string> words = {fs::absolute(program, error)};
  words.insert(words.end(), arguments.begin(), arguments.end());
  if (error) {
    errno = error.value();
    return false;
  }
  if (std::ranges::any_of(words, HoldsNul) || HoldsNul(directory)) {
    errno = EINVAL;
    return false;
  }

  const auto child = CSpawner().Spawn(std::move(words), directory);
  if (!child) return false;
  if (wait == Wait::UntilExit) {
    WaitForExit(*child);
  } else {
    std::thread(WaitForExit, *child).detach();  // Or the child would linger as a zombie.
  }
  return true;
}

bool StartProgram(CStringView program, CStringView parameters, CStringView directory, Wait wait) {
  bool started = false;
  Attempt([&] {
    started = StartHostProgram(FindOnHost(program), SplitParameters(parameters),
                               directory.empty() ? fs::path() : FindOnHost(directory), wait);
  });
  return started;
}

}  // namespace harbix::os
