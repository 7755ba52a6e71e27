#pragma once

// The places on the host that the program keeps for itself, beyond what the device shows: the home,
// which holds the registry, the secret key and the program's other files beside the device folder,
// and the program that runs. Any thread. A missing entry is an answer; a look that fails for
// another reason, a folder of the home that cannot be listed among them, throws `CFileException`,
// so that a guard built on these can refuse. What the home and the installed folder hold is known
// from an index that the host's notices keep current, so no call costs their size.

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/core/file_system.h"

namespace harbix::os {

/// The home and the device folder in it, by identity, as they are now.
struct HomeFolders {
  FileId home;
  std::optional<FileId> device;  ///< Nothing while it is missing.
};

/// Nothing when the home cannot be found.
std::optional<HomeFolders> FindHomeFolders();

/// The regular files that links directly in the home lead to, such as a registry.ini that its owner
/// keeps elsewhere: they are the program's own files as much as those in the home are.
std::vector<std::filesystem::path> FindLinkedHomeFiles();

/// Whether `entry` is one of those files, under whatever name.
bool IsLinkedHomeFile(FileId entry);

/// Why those files cannot be known, such as a home that can be entered but not listed: a guard
/// built on them then refuses every file. No error while they can.
std::error_code FindWhyLinkedHomeFilesAreUnknown();

/// Whether the home holds a regular file with that identity beside the device folder, at any
/// depth: a hard link elsewhere is one of its files under another name.
bool IsHomeFile(FileId file);

/// Whether the folder that the program is installed into, or one below it, holds a regular file
/// with that identity, where a link counts for nothing.
bool IsInstalledFile(FileId file);

/// Where the file of the program that runs is, or was until something replaced it: the next start
/// runs whatever stands there. The same for the life of the process, taken at its first call.
const std::filesystem::path& GetRunningProgram();

/// Takes what the calls above answer from while nothing can have changed it yet: the running
/// program's path, and the files of the home and of the installed folder. A program calls this at
/// start, before any client can connect; without it the first call takes its own part.
void TakeOwnPlaces();

}  // namespace harbix::os
