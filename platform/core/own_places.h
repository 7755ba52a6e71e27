#pragma once

// The places on the host that the program keeps for itself, beyond what the device shows: the home,
// which holds the registry, the secret key and the program's other files beside the device folder,
// and the program that runs. Any thread. A missing entry is an answer; a look that fails for
// another reason throws `CFileException`, so that a guard built on these can refuse.

#include <filesystem>
#include <optional>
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

/// The identities of the regular files that the home holds beside the device folder, at any depth.
/// A hard link elsewhere is one of them under another name.
std::vector<FileId> FindHomeFileIds();

/// The identities of the regular files in the folder that the program is installed into and in
/// the folders below it, where a link counts for nothing. Nothing when the folder is missing.
std::vector<FileId> FindInstalledFileIds();

/// Where the file of the program that runs is, or was until something replaced it: the next start
/// runs whatever stands there. The same for the life of the process.
const std::filesystem::path& GetRunningProgram();

}  // namespace harbix::os
