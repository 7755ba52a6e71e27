#pragma once

// The device's registry: text values under the machine root, kept in the home's `registry.ini`.
//
// Key paths have "\" separators, may start with one, and are compared without regard to case; value
// names are compared exactly, and the empty name is the key's unnamed value. Blanks around a name
// and around its text do not count. Every call reads the file anew. A change replaces the file
// atomically, keeps comments, and on failure returns false and leaves the old file whole.
//
// A missing file is an empty registry, and a symbolic link to a regular file stands for that file,
// which a change replaces. One that exists but is no regular file or cannot be read, or holds a
// line which is neither blank, a comment, a heading nor "name=text" below a heading, or a line with
// a control character other than the tab, can be neither read nor changed until its owner mends
// it. So can a file of more than `MAX_REGISTRY_SIZE` bytes, and no change makes one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/registry_values.h"
#include "platform/core/text.h"

namespace harbix {

namespace os {

/// Far above what any device's settings need, and low enough that reading the file takes little
/// time and memory.
inline constexpr uint64_t MAX_REGISTRY_SIZE = uint64_t{16} << 20;

/// The key's values in the file's order. Nothing when neither it nor a key below it exists, and
/// nothing when the registry cannot be read; `problem` then says why, in words for its owner.
std::optional<RegistryValues> ReadRegistryKey(CStringView key, CString* problem = nullptr);

/// Calls `visit` for each of the key's values in the file's order, a value given twice each time,
/// without gathering them first. False when neither the key nor one below it exists, and false
/// when the registry cannot be read; `problem` then says why.
bool VisitRegistryKey(CStringView key, const std::function<void(const RegistryValue&)>& visit,
                      CString* problem = nullptr);

/// Calls `visit` for every heading and value, in the file's order. False, without a call, when
/// the registry cannot be read.
bool VisitRegistryLines(const std::function<void(const RegistryLine&)>& visit);

/// Whether two key paths name the same key.
bool IsSameRegistryKey(CStringView key, CStringView other);

/// The host path of the file, for messages.
std::string GetRegistryFileName();

/// Creates the key if need be and sets the given values. Its other values stay, and so do the lines
/// of a value that already reads as given, as their writer made them.
bool WriteRegistryKey(CStringView key, const RegistryValues& values);

/// Drops the key with everything below it and writes it anew, in a single change.
bool ReplaceRegistryKey(CStringView key, const RegistryValues& values);

/// Drops the key with everything below it. A missing key is no failure.
bool DeleteRegistryKey(CStringView key);

}  // namespace os
}  // namespace harbix
