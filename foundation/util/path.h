#pragma once

// The rules that every path from a client or a setting must pass. Any thread may call these.

#include "platform/core/file_system.h"
#include "platform/core/text.h"

namespace harbix {

/// The pieces between separators, without the empty ones.
CStringList SplitString(CStringView text, char16_t separator = PATH_SEPARATOR);

/// Resolves "." and "..", never climbing above the root. The result starts and ends with a
/// separator: "a\b\..\c" becomes "\a\c\".
CString NormalisePath(CStringView path, char16_t separator = PATH_SEPARATOR);

/// False when a component of the normalised path is longer than 255 characters, is the name of a
/// device such as "con", or holds one of " * / < > ? \ |.
bool IsValidPath(CStringView path, char16_t separator = PATH_SEPARATOR);

/// True when the path is valid and names something other than a directory.
bool IsExistingFile(CStringView path);

}  // namespace harbix
