/*
 * Turns a device path into an open host folder plus one last name, then looks up, opens or creates
 * the entry through that pair. Locate does not ask whether the last name exists, so lookups and
 * creation can share its result. Every look at the host goes through Examine, and ToStatus then
 * admits only regular files and folders. Examine leaves the reason for a failure in errno, so
 * callers must read it before another host call.
 */
#include "platform/core/location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <mutex>
#include <vector>

#include "platform/core/home.h"
#include "platform/core/host_io.h"

namespace harbix::os {
namespace {

namespace fs = std::filesystem;

// O_PATH yields a handle that only serves as a starting point for other calls and needs no read
// permission on the folder. It cannot be listed or locked, hence OpenFolderOf.
constexpr int FOLDER_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;
constexpr unsigned WANTED_FIELDS = STATX_BASIC_STATS | STATX_BTIME;

// Remembers the path, not just that it ran, so a changed home directory is prepared too. The path
// is kept only when PrepareHome returns a false value; otherwise the next call tries again.
void PrepareHomeOnFirstUse() {
  static std::mutex mutex;
  static fs::path prepared;

  fs::path home = GetHomeDirectory();
  const std::lock_guard lock(mutex);
  if (home.native() != prepared.native() && !PrepareHome()) prepared = std::move(home);
}

// The length 2 keeps the NUL in SPECIAL. An empty name passes here; SplitIntoNames drops it.
bool IsPlainName(std::string_view name) {
  constexpr std::string_view SPECIAL("/\0", 2);
  return name != "." && name != ".." && name.find_first_of(SPECIAL) == std::string_view::npos;
}

CDescriptor OpenHostFolder(const fs::path& path) {
  return CDescriptor(Checked(open(path.c_str(), FOLDER_FLAGS)));
}

std::optional<struct statx> Examine(int folder, const char* name, int flags) {
  struct statx host {};
  if (statx(folder, name, flags, WANTED_FIELDS, &host) != 0) return std::nullopt;
  return host;
}

// The mode holds kind and permissions together: of 0100644, ALLPERMS leaves 0644.
std::optional<EntryStatus> ToStatus(const struct statx& host) {
  if (!S_ISREG(host.stx_mode) && !S_ISDIR(host.stx_mode)) return std::nullopt;
  // Not every file system records a creation time; without this bit the field is meaningless.
  const bool has_creation = (host.stx_mask & STATX_BTIME) != 0;
  return EntryStatus{.id = {makedev(host.stx_dev_major, host.stx_dev_minor), host.stx_ino},
                     .permissions = static_cast<mode_t>(host.stx_mode & ALLPERMS),
                     .folder = S_ISDIR(host.stx_mode),
                     .size = host.stx_size,
                     .link_count = host.stx_nlink,
                     .times = {.creation = CTime(has_creation ? host.stx_btime.tv_sec : 0),
                               .last_write = CTime(host.stx_mtime.tv_sec),
                               .last_access = CTime(host.stx_atime.tv_sec)}};
}

std::optional<EntryStatus> FindStorageCard(int root, const char* name) {
  // Flags of 0 follow the link; one that dangles or leads to a file yields nothing.
  const auto target = Examine(root, name, 0);
  auto status = target ? ToStatus(*target) : std::nullopt;
  if (!status || !status->folder) return std::nullopt;
  status->storage_card = true;
  return status;
}

}  // namespace

bool EntryStatus::IsReadOnly() const {
  return (permissions & S_IWUSR) == 0;
}

uint32_t EntryStatus::GetAttributes() const {
  uint32_t attributes = 0;
  if (folder) attributes |= ATTRIBUTE_DIRECTORY;
  if (IsReadOnly()) attributes |= ATTRIBUTE_READ_ONLY;
  return attributes;
}

std::vector<std::string> SplitIntoNames(CStringView path) {
  std::vector<std::string> names;
  for (size_t start = 0; start < path.size();) {
    // For A, two separators and B, the ends are 1, 2 and 4: the middle name is empty and dropped,
    // and the last search finds nothing, so the size stands in. The start then becomes 5, which
    // ends the loop.
    const size_t end = std::min(path.find(PATH_SEPARATOR, start), path.size());
    std::string name = ToCodePage(path.substr(start, end - start));
    if (!IsPlainName(name)) ThrowFileError(EINVAL);
    if (!name.empty()) names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

Location Locate(CStringView path) {
  std::vector<std::string> names = SplitIntoNames(path);
  PrepareHomeOnFirstUse();
  if (names.size() <= 1) {
    return {OpenHostFolder(GetDeviceDirectory()), names.empty() ? "." : names.front(), true};
  }

  // Only this first step follows a link, and only to a folder.
  CDescriptor folder = OpenHostFolder(GetDeviceDirectory() / names.front());
  // Of three names, the first is open already, this loop opens the second, and the third is
  // returned unopened. The old folder stays open until openat has used it.
  for (size_t i = 1; i + 1 < names.size(); ++i) {
    folder =
        CDescriptor(Checked(openat(folder.Get(), names[i].c_str(), FOLDER_FLAGS | O_NOFOLLOW)));
  }
  return {std::move(folder), std::move(names.back())};
}

Location LocateOnHost(const fs::path& path) {
  return {OpenHostFolder(path.has_parent_path() ? path.parent_path() : "."), path.filename()};
}

Location LocateInHome(std::string name) {
  PrepareHomeOnFirstUse();
  return {OpenHostFolder(GetHomeDirectory()), std::move(name)};
}

fs::path GetHostPath(CStringView path) {
  fs::path host_path = GetDeviceDirectory();
  // No name can begin with a slash, so appending never replaces the path built so far.
  for (const std::string& name : SplitIntoNames(path)) host_path /= name;
  return host_path;
}

std::optional<FileId> FindHostEntryId(const fs::path& path) {
  const auto host = Examine(AT_FDCWD, path.c_str(), 0);
  if (!host && IsNothingThere(errno)) return std::nullopt;
  if (!host) ThrowFileError(errno);
  return FileId{makedev(host->stx_dev_major, host->stx_dev_minor), host->stx_ino};
}

std::optional<EntryStatus> FindEntry(int folder, const char* name, bool top_level) {
  const auto host = Examine(folder, name, AT_SYMLINK_NOFOLLOW);
  if (!host) return std::nullopt;
  // A link counts only directly in the device's root; deeper down ToStatus turns it into nothing.
  return top_level && S_ISLNK(host->stx_mode) ? FindStorageCard(folder, name) : ToStatus(*host);
}

std::optional<EntryStatus> FindEntry(const Location& location) {
  return FindEntry(location.folder.Get(), location.name.c_str(), location.top_level);
}

EntryStatus RequireEntry(const Location& location) {
  const auto status = FindEntry(location);
  if (!status) ThrowFileError(ENOENT);
  return *status;
}

EntryStatus GetStatus(const CDescriptor& descriptor) {
  const auto host = Examine(descriptor.Get(), "", AT_EMPTY_PATH);
  if (!host) ThrowFileError(errno);
  const auto status = ToStatus(*host);
  if (!status) ThrowFileError(EACCES);
  return *status;
}

std::optional<EntryStatus> FindRegularFile(const Location& location) {
  const auto host = Examine(location.folder.Get(), location.name.c_str(), AT_SYMLINK_NOFOLLOW);
  // Only ENOENT means that the name is free; other failures throw, so that they are not mistaken
  // for it.
  if (!host && errno == ENOENT) return std::nullopt;
  if (!host) ThrowFileError(errno);
  if (!S_ISREG(host->stx_mode)) ThrowFileError(S_ISDIR(host->stx_mode) ? EISDIR : EACCES);
  return ToStatus(*host);
}

void RequireWritable(const EntryStatus& status) {
  if (status.IsReadOnly()) ThrowFileError(EACCES);
}

CDescriptor OpenFolderOf(const Location& location) {
  return CDescriptor(Checked(openat(location.folder.Get(), ".", O_RDONLY | O_CLOEXEC)));
}

CDescriptor OpenAt(const Location& location, int flags, mode_t mode) {
  constexpr int SAFE_FLAGS = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  return CDescriptor(
      Checked(openat(location.folder.Get(), location.name.c_str(), flags | SAFE_FLAGS, mode)));
}

CDescriptor CreateAt(const Location& location, int flags, mode_t mode) {
  // An O_PATH handle is enough for this check. O_EXCL then makes the host refuse a taken name,
  // even one held by a dangling link.
  RequireWritable(GetStatus(location.folder));
  return OpenAt(location, flags | O_CREAT | O_EXCL, mode);
}

}  // namespace harbix::os
