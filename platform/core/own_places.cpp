#include "platform/core/own_places.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "platform/core/home.h"
#include "platform/core/host_io.h"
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

/// A failure to read a folder leaves unknown what it holds.
void ThrowIfFailed(const std::error_code& error) {
  if (error) throw CFileException(error);
}

/// A folder that the process may not read holds nothing that it could serve, so it is passed over.
constexpr auto WALK_OPTIONS = fs::directory_options::skip_permission_denied;

std::vector<FileId> CollectFileIds(const fs::path& folder, const fs::path& left_out) {
  std::vector<FileId> ids;
  std::error_code error;
  fs::recursive_directory_iterator entries(folder, WALK_OPTIONS, error);
  if (error && IsNothingThere(error.value())) return ids;
  for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
    const fs::directory_entry& entry = *entries;
    if (entry.path() == left_out) {
      entries.disable_recursion_pending();
      continue;
    }
    const fs::file_status status = entry.symlink_status(error);
    if (error) break;
    if (!fs::is_regular_file(status)) continue;
    if (const std::optional<FileId> id = FindHostEntryId(entry.path())) ids.push_back(*id);
  }
  ThrowIfFailed(error);
  return ids;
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
  fs::directory_iterator entries(GetHomeDirectory(), error);
  if (error && IsNothingThere(error.value())) return files;
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::directory_entry& entry = *entries;
    if (!entry.is_symlink(error)) continue;
    // A link to a folder, the device's among them, would make that whole folder the program's.
    fs::path target = fs::canonical(entry.path(), error);
    if (error && IsNothingThere(error.value())) {
      error.clear();
      continue;
    }
    if (!error && fs::is_regular_file(target, error)) files.push_back(std::move(target));
  }
  ThrowIfFailed(error);
  return files;
}

bool IsLinkedHomeFile(FileId entry) {
  return std::ranges::any_of(FindLinkedHomeFiles(),
                             [&](const fs::path& file) { return FindHostEntryId(file) == entry; });
}

std::vector<FileId> FindHomeFileIds() {
  return CollectFileIds(GetHomeDirectory(), GetDeviceDirectory());
}

std::vector<FileId> FindInstalledFileIds() {
  return CollectFileIds(GetHostPath(GetProgramFolder()), fs::path());
}

const fs::path& GetRunningProgram() {
  static const fs::path program = FindRunningProgram();
  return program;
}

}  // namespace harbix::os
