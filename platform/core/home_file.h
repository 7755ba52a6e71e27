#pragma once

// The private files beside the device folder, for the platform's own use. Failures throw
// `CFileException`.
//
// A file may be a symbolic link to a regular file elsewhere: it is read as that file, and written
// by replacing that file, so the link stays. Anything else that is not a regular file is a failure.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/bytes.h"
#include "platform/core/descriptor.h"

namespace harbix::os {

/// Nothing only when the file does not exist: one that cannot be read must not pass for a new one.
/// A file of more than `limit` bytes is not read: that throws `EFBIG`, with its size in `size`.
std::optional<std::string> ReadHomeFile(const std::string& name,
                                        uint64_t limit = std::numeric_limits<uint64_t>::max(),
                                        uint64_t* size = nullptr);

/// Replaces the file atomically by one that only the owner may read.
void WriteHomeFile(const std::string& name, Bytes contents);

/// Keeps other threads and processes from locking the home until the result is closed. Hold it from
/// reading a file to writing it back.
[[nodiscard]] CDescriptor LockHome();

}  // namespace harbix::os
