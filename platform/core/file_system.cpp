#include "platform/core/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "platform/core/home.h"
#include "platform/core/host_io.h"
#include "platform/core/location.h"
#include "platform/core/sharing.h"

namespace harbix::os {
namespace {

constexpr mode_t WRITE_BITS = S_IWUSR | S_IWGRP | S_IWOTH;

/// Throws unless the entry may lose its name.
EntryStatus RequireDetachable(const Location& location) {
  const EntryStatus status = RequireEntry(location);
  if (status.storage_card) ThrowFileError(EACCES);
  RequireWritable(GetStatus(location.folder));
  RequireNotOpen(status.id);
  return status;
}

bool Remove(CStringView path, int unlink_flags) {
  return Attempt([&] {
    const Location location = Locate(path);
    RequireWritable(RequireDetachable(location));
    Checked(unlinkat(location.folder.Get(), location.name.c_str(), unlink_flags));
  });
}

int Rename(const Location& from, const Location& to, unsigned flags) {
  return renameat2(from.folder.Get(), from.name.c_str(), to.folder.Get(), to.name.c_str(), flags);
}

/// For file systems whose rename always replaces: takes the name with an empty entry first, which
/// fails if it is in use, so that only our own entry is ever replaced.
void MoveOverPlaceholder(const Location& from, const Location& to, bool folder) {
  if (folder) {
    Checked(mkdirat(to.folder.Get(), to.name.c_str(), S_IRWXU));
  } else {
    CreateAt(to, O_WRONLY, PRIVATE_FILE_MODE);
  }
  if (Rename(from, to, 0) == 0) return;

  const int error = errno;
  unlinkat(to.folder.Get(), to.name.c_str(), folder ? AT_REMOVEDIR : 0);
  ThrowFileError(error);
}

}  // namespace

std::optional<uint32_t> GetAttributes(CStringView path) {
  std::optional<EntryStatus> status;
  Attempt([&] { status = FindEntry(Locate(path)); });
  if (!status) return std::nullopt;
  return status->GetAttributes();
}

void SetTimesAndAttributes(CStringView path, const FileTimes& times, uint32_t attributes) {
  const Location location = Locate(path);
  const EntryStatus status = RequireEntry(location);
  const int flags = status.storage_card ? 0 : AT_SYMLINK_NOFOLLOW;

  const std::array<timespec, 2> host_times = {timespec{.tv_sec = times.last_access.GetSeconds()},
                                              timespec{.tv_sec = times.last_write.GetSeconds()}};
  Checked(utimensat(location.folder.Get(), location.name.c_str(), host_times.data(), flags));

  const bool read_only = (attributes & ATTRIBUTE_READ_ONLY) != 0;
  if (read_only == status.IsReadOnly()) return;
  const mode_t mode = read_only ? status.permissions & ~WRITE_BITS : status.permissions | S_IWUSR;
  Checked(fchmodat(location.folder.Get(), location.name.c_str(), mode, flags));
}

bool MakeDirectory(CStringView path) {
  return Attempt([&] {
    const Location location = Locate(path);
    RequireWritable(GetStatus(location.folder));
    Checked(mkdirat(location.folder.Get(), location.name.c_str(), PUBLIC_FOLDER_MODE));
  });
}

bool RemoveDirectory(CStringView path) {
  return Remove(path, AT_REMOVEDIR);
}

bool RemoveFile(CStringView path) {
  return Remove(path, 0);
}

bool MoveEntry(CStringView source, CStringView target) {
  return Attempt([&] {
    const Location from = Locate(source);
    const Location to = Locate(target);
    const EntryStatus status = RequireDetachable(from);
    RequireWritable(GetStatus(to.folder));

    if (Rename(from, to, RENAME_NOREPLACE) == 0) return;
    if (errno != EINVAL && errno != ENOSYS) ThrowFileError(errno);
    MoveOverPlaceholder(from, to, status.folder);
  });
}

std::optional<CString> LocateCoreLibrary() {
  const CString folder = GetSystemFolder();
  if ((GetAttributes(folder).value_or(0) & ATTRIBUTE_DIRECTORY) == 0) return std::nullopt;
  return folder + u"\\coredll.dll";
}

}  // namespace harbix::os
