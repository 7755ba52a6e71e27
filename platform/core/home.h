#pragma once

// Where the device lives on the host, and the device's well-known folders.
//
// A device path is a `CString` with "\" separators and never leads out of the device folder. A host
// path is a `std::filesystem::path`; only the platform layer and the tests work with those.

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/core/text.h"

namespace harbix::os {

/// `$HARBIX_HOME`, by default `${XDG_DATA_HOME:-~/.local/share}/harbix`. Looked up at every call.
std::filesystem::path GetHomeDirectory();

/// The host folder that is the device's "\".
std::filesystem::path GetDeviceDirectory();

/// Makes the home and the device's well-known folders where they are missing, and says why when
/// that fails or the home cannot be written. Files, registry and secrets do this on first use; a
/// program calls it to learn of a failure early.
std::error_code PrepareHome();

/// "\My Documents"
CString GetPersonalFolder();

/// "\Windows", the folder of the system's core library.
CString GetSystemFolder();

/// "\Program Files\Tarvel FTP\", wherever the binary really is.
CString GetProgramFolder();

}  // namespace harbix::os
