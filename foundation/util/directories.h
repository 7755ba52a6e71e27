#pragma once

// Questions about whole directories, and the making of nested ones.

#include "foundation/util/path.h"
#include "platform/core/text.h"

namespace harbix {

/// The path may end with a separator. The empty path names nothing.
bool IsExistingDirectory(CStringView path);

/// True also when there is no such directory.
bool IsEmptyDirectory(CStringView path);

/// Makes every missing directory before the last separator of an absolute path. False for a
/// relative path, and at the first name that neither is a directory nor can be made one.
bool CreateDirectoryTree(CStringView path, char16_t separator = PATH_SEPARATOR);

/// Turns names relative to `base` into all that they stand for: the directories among and below
/// them, level by level, and then the files, of which those found in a directory match
/// `file_pattern`. Names of nothing are dropped. False when the list ends up empty.
bool ExpandDirectoryList(CStringView base, CStringList& names, CStringView file_pattern);

}  // namespace harbix
