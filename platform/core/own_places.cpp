#include "platform/core/own_places.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "platform/core/home.h"
#include "platform/core/location.h"

namespace harbix::os {
namespace {

namespace fs = std::filesystem;

/// What the host adds to the name of a program whose file was deleted or replaced while it runs.
constexpr std::string_view DELETED_MARK = " (deleted)";

fs::path FindRunningProgram() {
  std::error_code error;
  std::string path = fs::read_symlink("/proc/self/exe", error).string();
  if (path.ends_with(DELETED_MARK)) path.resize(path.size() - DELETED_MARK.size());
  return path;
}

}  // namespace

std::optional<HomeFolders> FindHomeFolders() {
  const std::optional<FileId> home = FindHostEntryId(GetHomeDirectory());
  if (!home) return std::nullopt;
  return HomeFolders{.home = *home, .device = FindHostEntryId(GetDeviceDirectory())};
}

std::vector<fs::path> FindLinkedHomeFiles() {
  std::vector<fs::path> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(GetHomeDirectory(), error)) {
    if (!entry.is_symlink(error)) continue;
    // A link to a folder, the device's among them, would make that whole folder the program's.
    fs::path target = fs::canonical(entry.path(), error);
    if (!error && fs::is_regular_file(target, error)) files.push_back(std::move(target));
  }
  return files;
}

bool IsLinkedHomeFile(FileId entry) {
  return std::ranges::any_of(FindLinkedHomeFiles(),
                             [&](const fs::path& file) { return FindHostEntryId(file) == entry; });
}

const fs::path& GetRunningProgram() {
  static const fs::path program = FindRunningProgram();
  return program;
}

}  // namespace harbix::os
