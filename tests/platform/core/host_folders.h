/*
 * Gives the tests shorthand for listing host folders and for checking and changing permissions.
 */
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace harbix::test {

namespace fs = std::filesystem;

using Names = std::set<std::string>;

constexpr fs::perms OWNER_ONLY = fs::perms::owner_read | fs::perms::owner_write;

inline Names ListHostFolder(const fs::path& folder) {
  Names names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Takes away the owner's write bit alone. On a folder, that stops entries being added or removed.
inline void MakeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
}

}  // namespace harbix::test
