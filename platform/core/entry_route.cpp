#include "platform/core/entry_route.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/core/host_io.h"
#include "platform/core/location.h"

namespace harbix::os {
namespace {

constexpr int FOLDER_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;

/// Whether `wanted` holds for the open `folder`, of identity `id`, or for a folder above it, up to
/// the host's root. Throws when the way up cannot be read.
bool IsAnyFolderUpwards(int folder, FileId id, const std::predicate<FileId> auto& wanted) {
  CDescriptor current;
  while (!wanted(id)) {
    CDescriptor parent(Checked(openat(folder, "..", FOLDER_FLAGS)));
    const FileId parent_id = GetStatus(parent).id;
    if (parent_id == id) return false;  // The host's root.
    current = std::move(parent);
    folder = current.Get();
    id = parent_id;
  }
  return true;
}

/// What the device sees at `name` in `folder`, where nothing is an answer only when the host says
/// that nothing is there.
std::optional<EntryStatus> LookUp(int folder, const std::string& name, bool top_level) {
  std::optional<EntryStatus> entry = FindEntry(folder, name.c_str(), top_level);
  struct stat host {};
  if (!entry && fstatat(folder, name.c_str(), &host, AT_SYMLINK_NOFOLLOW) != 0 &&
      !IsNothingThere(errno)) {
    ThrowFileError(errno);
  }
  return entry;
}

}  // namespace

std::optional<FileId> FindNearestHolder(const EntryPlace& place, std::span<const FileId> folders) {
  std::optional<FileId> holder;
  if (!place.open_folder) return holder;
  IsAnyFolderUpwards(place.open_folder.Get(), place.folder, [&](FileId id) {
    if (std::ranges::find(folders, id) == folders.end()) return false;
    holder = id;
    return true;
  });
  return holder;
}

bool ChangesHostEntry(const EntryPlace& place, const std::filesystem::path& path) {
  const std::optional<FileId> id = FindHostEntryId(path);
  if (!id) return CEntryRoute::OnHost(path).PassesThrough(place);
  if (!place.entry) return false;
  if (id == place.entry) return true;
  if (!place.is_folder) return false;
  // A folder's own ".." is where it really is, wherever a link on the way said it was.
  CDescriptor folder(open(path.c_str(), FOLDER_FLAGS));
  if (!folder && errno != ENOTDIR) ThrowFileError(errno);
  if (!folder) folder = CDescriptor(Checked(open(path.parent_path().c_str(), FOLDER_FLAGS)));
  return IsAnyFolderUpwards(folder.Get(), GetStatus(folder).id,
                            [&](FileId folder_id) { return folder_id == place.entry; });
}

std::optional<EntryPlace> FindPlace(CStringView path) {
  std::optional<EntryPlace> place;
  Attempt([&] {
    Location location = Locate(path);
    const std::optional<EntryStatus> entry =
        LookUp(location.folder.Get(), location.name, location.top_level);
    const FileId folder = GetStatus(location.folder).id;
    place = EntryPlace{.open_folder = std::move(location.folder),
                       .folder = folder,
                       .name = std::move(location.name),
                       .entry = entry ? std::optional(entry->id) : std::nullopt,
                       .is_folder = entry && entry->folder,
                       .has_other_names = entry && !entry->folder && entry->link_count > 1};
  });
  return place;
}

std::optional<FileId> FindEntryId(CStringView path) {
  std::filesystem::path host;
  if (!Attempt([&] { host = GetHostPath(path); })) return std::nullopt;
  return FindHostEntryId(host);
}

CEntryRoute::CEntryRoute(CStringView path) {
  std::vector<std::string> names;
  if (!Attempt([&] { names = SplitIntoNames(path); }) || names.empty()) return;
  last_folder_ = Locate(u"").folder;
  for (size_t i = 0;; ++i) {
    const bool top_level = i == 0;
    steps_.push_back({GetStatus(last_folder_).id, names[i]});
    if (i + 1 == names.size()) {
      const auto entry = LookUp(last_folder_.Get(), names[i], top_level);
      if (entry) entry_ = entry->id;
      return;
    }
    // Only a storage card is followed, as the device's own paths do.
    CDescriptor next(openat(last_folder_.Get(), names[i].c_str(),
                            top_level ? FOLDER_FLAGS : FOLDER_FLAGS | O_NOFOLLOW));
    if (!next && IsNothingThere(errno)) return;  // A client makes what is missing one at a time.
    if (!next) ThrowFileError(errno);
    last_folder_ = std::move(next);
  }
}

CEntryRoute CEntryRoute::OnHost(const std::filesystem::path& path) {
  CEntryRoute route;
  std::vector<std::string> names;
  for (const std::filesystem::path& name : path.relative_path()) {
    if (!name.empty()) names.push_back(name.string());
  }
  if (!path.is_absolute() || names.empty()) return route;

  std::filesystem::path folder = path.root_path();
  std::optional<FileId> folder_id = FindHostEntryId(folder);
  for (size_t i = 0; folder_id; ++i) {
    route.steps_.push_back({*folder_id, names[i]});
    if (i + 1 == names.size()) {
      route.entry_ = FindHostEntryId(path);
      break;
    }
    const std::optional<FileId> next_id = FindHostEntryId(folder / names[i]);
    if (!next_id) break;  // A client makes what is missing one at a time.
    folder /= names[i];
    folder_id = next_id;
  }
  route.last_folder_ = CDescriptor(open(folder.c_str(), FOLDER_FLAGS));
  if (!route.last_folder_ && !IsNothingThere(errno)) ThrowFileError(errno);
  return route;
}

bool CEntryRoute::PassesThrough(const EntryPlace& place) const {
  const bool on_the_way = std::ranges::any_of(steps_, [&](const Step& step) {
    return step.folder == place.folder && step.name == place.name;
  });
  if (on_the_way) return true;
  if (!place.entry) return false;
  if (place.entry == entry_) return true;
  return place.is_folder && IsHeldBy(*place.entry);
}

/// Walks up the host's own folders, which a storage card may reach by another way than the
/// device's.
bool CEntryRoute::IsHeldBy(FileId folder) const {
  if (!last_folder_) return false;
  return IsAnyFolderUpwards(last_folder_.Get(), GetStatus(last_folder_).id,
                            [&](FileId id) { return id == folder; });
}

}  // namespace harbix::os
