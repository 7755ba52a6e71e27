#pragma once

// Whether two device paths reach the same entry of the host, whatever their spelling and the
// storage cards on their way. What these find is true when they look; the file system may change
// afterwards. Any thread.
//
// A name that leads nowhere this process can reach is an answer; a look that fails for any other
// reason, such as running out of descriptors, throws `CFileException`, so that a guard built on
// these never takes "could not tell" for "no".

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/descriptor.h"
#include "platform/core/file_system.h"
#include "platform/core/text.h"

namespace harbix::os {

/// Where a device path ends on the host: a folder, a name in it, and what has that name.
struct EntryPlace {
  CDescriptor open_folder;  ///< The folder itself, from which its own folders can be found.
  FileId folder;
  std::string name;
  std::optional<FileId> entry;  ///< A storage card counts as the folder that it leads to.
  bool is_folder = false;
  bool has_other_names = false;  ///< A file that the host knows by more than one name.
};

/// Nothing when the path names nothing, or its folder is missing or cannot be read. Never throws.
std::optional<EntryPlace> FindPlace(CStringView path);

/// The identity of the file or folder at a device path, if there is one. One look at the host,
/// which follows a link even below the device's top level, where the device itself would not. A
/// path that the device cannot spell names nothing.
std::optional<FileId> FindEntryId(CStringView path);

/// The nearest of `folders` that holds the entry at `place`: the folder that it is in, or one that
/// holds that folder. Walks up the host's own folders, so a storage card's way in counts as well.
/// Nothing when none of them does.
std::optional<FileId> FindNearestHolder(const EntryPlace& place, std::span<const FileId> folders);

/// Whether making, replacing, renaming or removing what is at `place` would change the entry that
/// the host path `path` leads to, links followed: it is that entry, or a folder that holds it.
/// While the path leads nowhere, its name, and the first name on the way that is missing, count
/// instead: whatever came to stand there would be taken for the entry.
bool ChangesHostEntry(const EntryPlace& place, const std::filesystem::path& path);

/// The way from the device's root, or the host's, to one entry: each folder on the way with the
/// name looked up in it, and the entry itself if there is one. Holds a descriptor of the last
/// folder that it reached.
class CEntryRoute {
 public:
  /// A device path that names nothing gives a route that nothing passes. Only a storage card is
  /// followed on the way, as the device's own paths do.
  explicit CEntryRoute(CStringView path);

  /// The way to an absolute host path, links followed as the host follows them. An empty path gives
  /// a route that nothing passes.
  static CEntryRoute OnHost(const std::filesystem::path& path);

  /// Whether making, replacing, renaming or removing what is at `place` would change where this
  /// route leads: it is the entry, a folder that holds it, or a name on the way that is still free.
  bool PassesThrough(const EntryPlace& place) const;

  /// The identity of the entry at the route's end, if there is one.
  const std::optional<FileId>& GetEntry() const { return entry_; }

 private:
  struct Step {
    FileId folder;
    std::string name;
  };

  CEntryRoute() = default;

  bool IsHeldBy(FileId folder) const;

  std::vector<Step> steps_;
  CDescriptor last_folder_;
  std::optional<FileId> entry_;
};

}  // namespace harbix::os
