#pragma once

// What commands do to the file system. Every path is one that `CSharePointFinder::MapPath` gave.

#include "platform/core/text.h"

namespace harbix {

bool DeleteFsFile(CStringView path);

/// The directory must be empty.
bool RemoveFsDirectory(CStringView path);

bool CreateFsDirectory(CStringView path);

/// Moves a file or a directory, but never onto an existing one.
bool MoveFsFile(CStringView source, CStringView target);

}  // namespace harbix
