#include "platform/core/home_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/home.h"
#include "platform/core/host_io.h"
#include "platform/core/location.h"
#include "platform/core/replacement.h"

namespace harbix::os {
namespace {

namespace fs = std::filesystem;

/// The host has no error number for it, and "permission denied" would send its owner astray.
class CNotARegularFile final : public std::error_category {
 public:
  const char* name() const noexcept override { return "home file"; }
  std::string message(int /*condition*/) const override { return "Not a regular file"; }
};

[[noreturn]] void ThrowNotARegularFile() {
  static const CNotARegularFile category;
  throw CFileException(std::error_code(1, category));
}

/// The file that `name` stands for: the one in the home, or the one that its symbolic link leads
/// to, so that an owner may keep it elsewhere. Throws for what is there but is no regular file.
/// The type is looked at by name only, so that a pipe is never opened, not even to be refused.
Location LocateHomeFile(const std::string& name) {
  Location location = LocateInHome(name);
  fs::path path = GetHomeDirectory() / name;
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(path, error))) {
    path = fs::canonical(path, error);
    if (error) ThrowFileError(error.value());
    location = LocateOnHost(path);
  }

  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::none) ThrowFileError(error.value());
  if (fs::is_directory(status)) ThrowFileError(EISDIR);
  if (fs::exists(status) && !fs::is_regular_file(status)) ThrowNotARegularFile();
  return location;
}

}  // namespace

std::optional<std::string> ReadHomeFile(const std::string& name, uint64_t limit, uint64_t* size) {
  const Location location = LocateHomeFile(name);
  if (!FindRegularFile(location)) return std::nullopt;

  const CDescriptor file = OpenAt(location, O_RDONLY);
  const uint64_t length = GetStatus(file).size;
  if (size != nullptr) *size = length;
  if (length > limit) ThrowFileError(EFBIG);
  std::string contents(length, '\0');
  contents.resize(ReadFully(file.Get(), AsMutableBytes(contents)));
  return contents;
}

void WriteHomeFile(const std::string& name, Bytes contents) {
  CReplacement(LocateHomeFile(name), contents, PRIVATE_FILE_MODE).Commit();
}

CDescriptor LockHome() {
  CDescriptor home = OpenFolderOf(LocateInHome("."));
  // Where the file system has no locks we go on without: each write is still atomic.
  while (flock(home.Get(), LOCK_EX) != 0 && errno == EINTR) continue;
  return home;
}

}  // namespace harbix::os
