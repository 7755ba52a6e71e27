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

/// The path with each "/" turned into the device's separator, which clients may write for it.
CString WithDeviceSeparators(CStringView path);

/// The device path that a path setting names, read as a client's path is: "/" stands for "\", "."
/// and ".." are resolved and doubled separators count once. Absolute, without a separator at its
/// end unless it is the root; an empty setting stays empty, since it means "none". Whatever opens
/// or guards a file that a setting names reads the setting through this, so that they agree.
CString ResolveSettingPath(CStringView setting);

/// False when a component of the normalised path is longer than 255 characters, is the name of a
/// device such as "con", or holds one of " * / < > ? \ |.
bool IsValidPath(CStringView path, char16_t separator = PATH_SEPARATOR);

/// True when the path is valid and names something other than a directory.
bool IsExistingFile(CStringView path);

}  // namespace harbix
