#pragma once

// Which regular files the program's own folders hold, by identity, so that a file is known as
// theirs under any other name: the home beside the device folder, and the folder that the program
// is installed into.
//
// The first look walks both folders once. From then on the host's notices of what was made,
// renamed or removed in them keep the index current, and each look first takes the notices that
// came since the last one: a look costs what changed meanwhile, whatever the folders hold. When
// the host cannot send notices (its limits are reached, or its queue overflowed), the next look
// walks the folder again instead, so an answer is never older than the look.
//
// One index serves the process; any thread may call these, one at a time. A look that cannot be
// sure throws `CFileException`, so that a guard built on it can refuse: every look when the top
// folder cannot be listed or a descriptor cannot be had, and a look for a file while a folder
// below the top cannot be listed. A missing folder holds nothing.

#include <filesystem>
#include <vector>

#include "platform/core/file_system.h"

namespace harbix::os {

enum class OwnFolder {
  Home,       ///< The home and the folders below it, the device folder left out.
  Installed,  ///< The program's folder in the device, and the folders below it.
};

/// Walks both folders now, unless the index knows them already, so that the walk is done before
/// anybody waits for an answer. Failures are kept for the next look to report.
void PrepareOwnFileIndex();

/// Whether `folder` holds a regular file with that identity, under any name.
bool HoldsOwnFile(OwnFolder folder, FileId file);

/// The host paths of the links that lie directly in the home, whatever they lead to.
std::vector<std::filesystem::path> FindHomeLinks();

}  // namespace harbix::os
