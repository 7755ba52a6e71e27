/*
 * Answers from two sources which files and folders are the program's own. Identities and links are
 * looked up anew on each call, while membership in the home or the installed folder is asked of
 * the shared file index. Only the running program's path is kept here, from its first call on.
 */
#include "platform/core/own_places.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "platform/core/home.h"
#include "platform/core/host_io.h"
#include "platform/core/location.h"
#include "platform/core/own_file_index.h"

namespace harbix::os {
namespace {

namespace fs = std::filesystem;

/// What the host adds to the name of a program whose file was deleted or replaced while it runs.
constexpr std::string_view DELETED_MARK = " (deleted)";

// An unreadable link gives an empty path, since the error is dropped.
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
  for (const fs::path& link : FindHomeLinks()) {
    // A link to a folder, the device's among them, would make that whole folder the program's.
    std::error_code error;
    fs::path target = fs::canonical(link, error);
    // A dangling link is skipped. Any other failure passes the next test unchanged, because
    // `!error` guards it, and is thrown below.
    if (error && IsNothingThere(error.value())) continue;
    if (!error && fs::is_regular_file(target, error)) files.push_back(std::move(target));
    if (error && !IsNothingThere(error.value())) throw CFileException(error);
  }
  return files;
}

bool IsLinkedHomeFile(FileId entry) {
  // Identities are compared, not paths, so a hard link to a linked file matches too.
  return std::ranges::any_of(FindLinkedHomeFiles(),
                             [&](const fs::path& file) { return FindHostEntryId(file) == entry; });
}

std::error_code FindWhyLinkedHomeFilesAreUnknown() {
  std::error_code error;
  Attempt([] { FindLinkedHomeFiles(); }, &error);
  return error;
}

bool IsHomeFile(FileId file) {
  return HoldsOwnFile(OwnFolder::Home, file);
}

bool IsInstalledFile(FileId file) {
  return HoldsOwnFile(OwnFolder::Installed, file);
}

const fs::path& GetRunningProgram() {
  // Initialised once even when threads race, so a program replaced later does not alter the
  // answer.
  static const fs::path program = FindRunningProgram();
  return program;
}

void TakeOwnPlaces() {
  GetRunningProgram();
  PrepareOwnFileIndex();
}

}  // namespace harbix::os
