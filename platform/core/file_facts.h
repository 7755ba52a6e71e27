#pragma once

// What the device knows of a file whatever it is asked for: its identity on the host, its
// attributes and its times. Plain values.

#include <cstdint>
#include <utility>

#include "platform/core/clock.h"
#include "platform/core/text.h"

namespace harbix {

inline constexpr char16_t PATH_SEPARATOR = u'\\';

namespace os {

/// The host's device and inode numbers, which tell files apart whatever their names.
using FileId = std::pair<uint64_t, uint64_t>;

}  // namespace os

/// The host knows two of these: directory, and read-only (the owner's write bit is clear).
enum FileAttribute : uint32_t {
  ATTRIBUTE_READ_ONLY = 0x1,
  ATTRIBUTE_HIDDEN = 0x2,
  ATTRIBUTE_SYSTEM = 0x4,
  ATTRIBUTE_DIRECTORY = 0x10,
  ATTRIBUTE_ARCHIVE = 0x20,
  ATTRIBUTE_TEMPORARY = 0x100,
  ATTRIBUTE_COMPRESSED = 0x800,
};

struct FileTimes {
  CTime creation;  ///< 0 where the host does not record it.
  CTime last_write;
  CTime last_access;
};

struct DirectoryEntry {
  CString name;
  uint32_t attributes = 0;
  uint64_t size = 0;  ///< 0 for a directory.
  FileTimes times;
};

}  // namespace harbix
