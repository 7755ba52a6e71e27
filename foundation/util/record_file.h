#pragma once

// A file of opaque 20-byte records behind a 24-byte header: the version byte 1, seven zero bytes,
// the count in 64 bits (little-endian) and eight more zero bytes. Neither function throws.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/text.h"

namespace harbix {

using FileRecord = std::array<uint8_t, 20>;

/// Appends the file's records; of a file that was cut short, the whole ones. False when the file
/// cannot be read or has no such header.
bool LoadRecordFile(CStringView path, std::vector<FileRecord>& records);

/// After a failure the file may be incomplete.
bool SaveRecordFile(CStringView path, std::span<const FileRecord> records);

}  // namespace harbix
