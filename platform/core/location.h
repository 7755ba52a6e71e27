#pragma once

// The one place where device paths meet the host's file system, for the platform's own use.
//
// A path is walked one open folder at a time, so that a link which appears on the way cannot divert
// it. Whatever returns no `std::optional` throws `CFileException`. Any thread may call these.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/descriptor.h"
#include "platform/core/file_facts.h"
#include "platform/core/text.h"

namespace harbix::os {

/// Permissions of what we create; the umask applies.
constexpr mode_t PUBLIC_FOLDER_MODE = 0777;
constexpr mode_t PUBLIC_FILE_MODE = 0666;
constexpr mode_t PRIVATE_FILE_MODE = 0600;

/// What the host knows of a regular file or a folder.
struct EntryStatus {
  FileId id;
  mode_t permissions = 0;
  bool folder = false;
  bool storage_card = false;  ///< The rest then describes the folder that the link leads to.
  uint64_t size = 0;
  uint32_t link_count = 1;  ///< How many names the host has for it: more than one for a hard link.
  FileTimes times;

  bool IsReadOnly() const;
  uint32_t GetAttributes() const;
};

/// A name in an open folder. There need not be an entry of that name.
struct Location {
  CDescriptor folder;
  std::string name;        ///< "." for the device's root itself.
  bool top_level = false;  ///< The folder is the device's root, where storage cards are.
};

/// Refuses a path with a component that is "." or "..", or that holds "/" or NUL.
Location Locate(CStringView path);

/// The host's names of a path's components, empty ones left out. Refuses what `Locate` refuses.
std::vector<std::string> SplitIntoNames(CStringView path);

/// An entry anywhere on the host. Links are followed on the way to its folder.
Location LocateOnHost(const std::filesystem::path& path);

/// One of the files that lie beside the device folder.
Location LocateInHome(std::string name);

/// The host's name for a device path, for calls that take no descriptor. Checks the spelling only.
std::filesystem::path GetHostPath(CStringView path);

/// The identity of what a host path leads to, links followed; nothing when it leads nowhere that
/// this process can reach. Throws when the look itself fails.
std::optional<FileId> FindHostEntryId(const std::filesystem::path& path);

/// Nothing when there is no entry, or one that does not exist for the device.
std::optional<EntryStatus> FindEntry(int folder, const char* name, bool top_level);
std::optional<EntryStatus> FindEntry(const Location& location);

EntryStatus RequireEntry(const Location& location);

/// The status of an open file or folder.
EntryStatus GetStatus(const CDescriptor& descriptor);

/// The regular file at `location`, or nothing if the name is free. Anything else is a failure.
std::optional<EntryStatus> FindRegularFile(const Location& location);

/// Throws for what is read-only. The host's own check would let root pass.
void RequireWritable(const EntryStatus& status);

/// Opens the folder that holds `location` anew, so that it can be read, locked and synchronised.
CDescriptor OpenFolderOf(const Location& location);

/// Opens a regular file with the host's `flags`; never follows a link and never waits for a pipe.
CDescriptor OpenAt(const Location& location, int flags, mode_t mode = 0);

/// Makes a file under a name that must be free, in a folder that must not be read-only.
CDescriptor CreateAt(const Location& location, int flags, mode_t mode);

}  // namespace harbix::os
