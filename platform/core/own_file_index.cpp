#include "platform/core/own_file_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/core/descriptor.h"
#include "platform/core/home.h"
#include "platform/core/host_io.h"
#include "platform/core/location.h"

namespace harbix::os {
namespace {

namespace fs = std::filesystem;

/// What makes a name in a watched folder stand for something else. A change of a file's contents
/// keeps its identity; one of its permissions is noticed so that a folder that could not be listed
/// is tried again once it may be.
constexpr uint32_t WATCHED_CHANGES = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

/// Room for many notices per read; a notice with a name takes at most one name's length more.
constexpr size_t NOTICE_BUFFER_SIZE = 64 * 1024;

constexpr int NO_PARENT = 0;
/// A folder below the top that this process may not list: what it holds is unknown.
constexpr int UNLISTED = 0;

struct FileIdHash {
  size_t operator()(const FileId& id) const noexcept {
    return std::hash<uint64_t>()(id.first * 0x9E3779B97F4A7C15ULL ^ id.second);
  }
};

enum class Kind { File, Link, Folder };

struct Entry {
  Kind kind = Kind::File;
  FileId id;
  int folder = UNLISTED;  ///< The key of a folder's own record.
};

/// A folder of one of the trees. Its key is its watch, or a negative number while unwatched.
struct Folder {
  OwnFolder tree = OwnFolder::Home;
  int parent = NO_PARENT;  ///< A tree's top folder has none.
  std::string name;
  FileId id;
  std::unordered_map<std::string, Entry> entries;
};

struct Tree {
  fs::path root;
  std::optional<FileId> root_id;
  std::string left_out;  ///< A name in the top folder that the tree does not reach into.
  int top = NO_PARENT;
  bool current = false;  ///< Known as it is, as far as the notices taken so far tell.
  bool watched = true;   ///< Every folder sends notices; otherwise the next look walks again.
  int unlisted = 0;      ///< Folders of which nothing is known.
  std::unordered_map<FileId, int, FileIdHash> files;  ///< How many names each file has here.
};

fs::path FindRoot(OwnFolder tree) {
  return tree == OwnFolder::Home ? GetHomeDirectory() : GetHostPath(GetProgramFolder());
}

FileId ToFileId(const struct statx& status) {
  return {makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino};
}

/// Nothing when no entry has the name; throws when it cannot be looked at.
std::optional<struct statx> LookAt(int folder, const char* name, int flags) {
  struct statx status {};
  if (statx(folder, name, flags, STATX_TYPE | STATX_INO, &status) == 0) return status;
  if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
  ThrowFileError(errno);
}

class COwnFileIndex {
 public:
  COwnFileIndex()
      : notices_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        trees_{Tree{.left_out = GetDeviceDirectory().filename().string()}, Tree{}} {}

  const Tree& Look(OwnFolder which) {
    TakeNotices();
    Tree& tree = trees_[Index(which)];
    const fs::path root = FindRoot(which);
    tree.left_out = which == OwnFolder::Home ? GetDeviceDirectory().filename().string() : "";
    const std::optional<struct statx> root_status = LookAt(AT_FDCWD, root.c_str(), 0);
    const std::optional<FileId> root_id =
        root_status ? std::optional(ToFileId(*root_status)) : std::nullopt;
    if (!tree.current || !tree.watched || tree.root != root || tree.root_id != root_id) {
      Rebuild(which, root, root_id);
    }
    return tree;
  }

  const Folder& GetFolder(int key) const { return folders_.at(key); }

 private:
  static size_t Index(OwnFolder which) { return which == OwnFolder::Home ? 0 : 1; }
  Tree& GetTree(const Folder& folder) { return trees_[Index(folder.tree)]; }

  void Rebuild(OwnFolder which, const fs::path& root, std::optional<FileId> root_id) {
    Tree& tree = trees_[Index(which)];
    if (tree.top != NO_PARENT) Drop(std::exchange(tree.top, NO_PARENT), /*watched=*/true);
    tree.files.clear();
    tree.unlisted = 0;
    tree.root = root;
    tree.root_id = root_id;
    tree.watched = true;
    tree.current = false;
    if (!notices_) notices_ = CDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!root_id) {
      tree.current = true;
      return;
    }
    const std::optional<int> top = AddFolder(which, NO_PARENT, root.string(), *root_id);
    if (!top) ThrowFileError(ENOENT);  // It went while we looked: ask again.
    if (*top == UNLISTED) ThrowFileError(EACCES);
    tree.top = *top;
    tree.current = true;
  }

  fs::path PathOf(int key) const {
    const Folder& folder = folders_.at(key);
    if (folder.parent == NO_PARENT) return folder.name;
    return PathOf(folder.parent) / folder.name;
  }

  /// Watches and lists a folder that has just been found, or moves the record of one that was
  /// known under another name. Nothing when it is gone again; `UNLISTED` when the process may not
  /// list it.
  std::optional<int> AddFolder(OwnFolder which, int parent, const std::string& name, FileId id) {
    const fs::path path = parent == NO_PARENT ? fs::path(name) : PathOf(parent) / name;
    const uint32_t follow = parent == NO_PARENT ? 0 : IN_DONT_FOLLOW;
    int key =
        notices_ ? inotify_add_watch(notices_.Get(), path.c_str(), WATCHED_CHANGES | follow) : -1;
    if (key < 0 && notices_ && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
    if (key < 0 && notices_ && errno == EACCES && parent != NO_PARENT) return UNLISTED;
    if (key < 0 && notices_ && errno != ENOSPC && errno != ENOMEM) ThrowFileError(errno);
    if (key < 0) {
      trees_[Index(which)].watched = false;
      key = --unwatched_key_;
    } else if (const auto known = folders_.find(key); known != folders_.end()) {
      return Reattach(known->second, key, which, parent, name, id);
    }
    Folder& folder = folders_[key];
    folder = Folder{.tree = which, .parent = parent, .name = name, .id = id};
    try {
      List(key, path, parent == NO_PARENT);
    } catch (const CFileException& failure) {
      Drop(key, /*watched=*/key > 0);
      if (failure.code().value() == EACCES && parent != NO_PARENT) return UNLISTED;
      throw;
    } catch (...) {
      Drop(key, /*watched=*/key > 0);
      throw;
    }
    return key;
  }

  /// A folder that was renamed keeps its watch: the host hands the same one out again.
  int Reattach(Folder& folder, int key, OwnFolder which, int parent, const std::string& name,
               FileId id) {
    if (folder.tree != which || folder.id != id || folder.parent == NO_PARENT) {
      ThrowFileError(EXDEV);  // One folder in two places: something that we cannot follow.
    }
    if (const auto old_parent = folders_.find(folder.parent); old_parent != folders_.end()) {
      const auto entry = old_parent->second.entries.find(folder.name);
      if (entry != old_parent->second.entries.end() && entry->second.kind == Kind::Folder &&
          entry->second.folder == key) {
        old_parent->second.entries.erase(entry);
      }
    }
    folder.parent = parent;
    folder.name = name;
    return key;
  }

  void List(int key, const fs::path& path, bool top) {
    CDescriptor opened(
        open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (top ? 0 : O_NOFOLLOW)));
    if (!opened) ThrowFileError(errno);
    const int folder_descriptor = opened.Get();
    if (const std::optional<struct statx> status = LookAt(folder_descriptor, "", AT_EMPTY_PATH);
        !status || ToFileId(*status) != folders_.at(key).id) {
      ThrowFileError(EAGAIN);  // Replaced between the watch and the listing.
    }
    DIR* const listing = fdopendir(opened.Release());
    if (listing == nullptr) {
      close(folder_descriptor);
      ThrowFileError(errno);
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(listing, closedir);
    for (;;) {
      errno = 0;
      const dirent* const found = readdir(listing);
      if (found == nullptr) break;
      const std::string_view name = found->d_name;
      if (name == "." || name == "..") continue;
      Refresh(key, std::string(name), folder_descriptor);
    }
    if (errno != 0) ThrowFileError(errno);
  }

  /// Makes the record of one name in a folder say what stands there now.
  void Refresh(int key, const std::string& name, int folder_descriptor = -1) {
    const Folder& folder = folders_.at(key);
    const OwnFolder which = folder.tree;
    if (folder.parent == NO_PARENT && name == GetTree(folder).left_out) return;
    const fs::path path = folder_descriptor < 0 ? PathOf(key) / name : fs::path(name);
    const std::optional<struct statx> status = LookAt(
        folder_descriptor < 0 ? AT_FDCWD : folder_descriptor, path.c_str(), AT_SYMLINK_NOFOLLOW);
    const auto known = folder.entries.find(name);
    const std::optional<Entry> old =
        known == folder.entries.end() ? std::nullopt : std::optional(known->second);
    if (status && S_ISDIR(status->stx_mode) && old && old->kind == Kind::Folder) {
      const auto record = folders_.find(old->folder);
      if (record != folders_.end() && record->second.id == ToFileId(*status)) return;
    }
    if (status && S_ISREG(status->stx_mode) && old && old->kind == Kind::File &&
        old->id == ToFileId(*status)) {
      return;
    }
    Forget(key, name);
    if (!status) return;
    const FileId id = ToFileId(*status);
    if (S_ISREG(status->stx_mode)) {
      folders_.at(key).entries[name] = Entry{.kind = Kind::File, .id = id};
      ++GetTree(folders_.at(key)).files[id];
    } else if (S_ISLNK(status->stx_mode)) {
      folders_.at(key).entries[name] = Entry{.kind = Kind::Link, .id = id};
    } else if (S_ISDIR(status->stx_mode)) {
      if (const std::optional<int> child = AddFolder(which, key, name, id)) {
        folders_.at(key).entries[name] = Entry{.kind = Kind::Folder, .id = id, .folder = *child};
        if (*child == UNLISTED) ++GetTree(folders_.at(key)).unlisted;
      }
    }
  }

  void Forget(int key, const std::string& name) {
    Folder& folder = folders_.at(key);
    const auto entry = folder.entries.find(name);
    if (entry == folder.entries.end()) return;
    const Entry old = entry->second;
    folder.entries.erase(entry);
    if (old.kind == Kind::File) Uncount(GetTree(folder), old.id);
    if (old.kind == Kind::Folder && old.folder == UNLISTED) --GetTree(folder).unlisted;
    if (old.kind == Kind::Folder) Drop(old.folder, /*watched=*/old.folder > 0);
  }

  /// Forgets a folder and everything below it; with `watched`, its watch ends too.
  void Drop(int key, bool watched) {
    const auto found = folders_.find(key);
    if (found == folders_.end()) return;
    Tree& tree = GetTree(found->second);
    for (const auto& [name, entry] : found->second.entries) {
      if (entry.kind == Kind::File) Uncount(tree, entry.id);
      if (entry.kind == Kind::Folder && entry.folder == UNLISTED) --tree.unlisted;
      if (entry.kind == Kind::Folder) Drop(entry.folder, entry.folder > 0);
    }
    folders_.erase(found);
    if (watched && key > 0 && notices_) inotify_rm_watch(notices_.Get(), key);
  }

  static void Uncount(Tree& tree, FileId id) {
    const auto count = tree.files.find(id);
    if (count != tree.files.end() && --count->second == 0) tree.files.erase(count);
  }

  void TakeNotices() {
    if (!notices_) return;
    alignas(inotify_event) std::array<char, NOTICE_BUFFER_SIZE> buffer;
    for (;;) {
      const ssize_t length = read(notices_.Get(), buffer.data(), buffer.size());
      if (length < 0 && errno == EINTR) continue;
      if (length < 0 && errno != EAGAIN) MarkAllStale();
      if (length <= 0) return;
      for (ssize_t at = 0; at < length;) {
        const auto* notice = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        Take(*notice);
        at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
      }
    }
  }

  void Take(const inotify_event& notice) {
    if ((notice.mask & IN_Q_OVERFLOW) != 0) return MarkAllStale();
    const auto found = folders_.find(notice.wd);
    if (found == folders_.end()) return;
    Folder& folder = found->second;
    Tree& tree = GetTree(folder);
    const bool top = folder.parent == NO_PARENT;
    if ((notice.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
      if (top) tree.current = false;
      if (!top && (notice.mask & IN_IGNORED) != 0) Drop(notice.wd, /*watched=*/false);
      return;
    }
    if (notice.len == 0) return;
    try {
      Refresh(notice.wd, std::string(notice.name));
    } catch (const CFileException&) {
      tree.current = false;
    }
  }

  void MarkAllStale() {
    for (Tree& tree : trees_) tree.current = false;
  }

  CDescriptor notices_;
  std::array<Tree, 2> trees_;
  std::unordered_map<int, Folder> folders_;
  int unwatched_key_ = 0;
};

std::mutex index_mutex;

COwnFileIndex& GetIndex() {
  static COwnFileIndex index;
  return index;
}

}  // namespace

void PrepareOwnFileIndex() {
  const std::scoped_lock lock(index_mutex);
  for (const OwnFolder folder : {OwnFolder::Home, OwnFolder::Installed}) {
    Attempt([&] { GetIndex().Look(folder); });
  }
}

bool HoldsOwnFile(OwnFolder folder, FileId file) {
  const std::scoped_lock lock(index_mutex);
  const Tree& tree = GetIndex().Look(folder);
  if (tree.unlisted > 0) ThrowFileError(EACCES);  // The file may lie in one of them.
  return tree.files.contains(file);
}

std::vector<fs::path> FindHomeLinks() {
  const std::scoped_lock lock(index_mutex);
  COwnFileIndex& index = GetIndex();
  const Tree& home = index.Look(OwnFolder::Home);
  std::vector<fs::path> links;
  if (home.top == NO_PARENT) return links;
  for (const auto& [name, entry] : index.GetFolder(home.top).entries) {
    if (entry.kind == Kind::Link) links.push_back(home.root / name);
  }
  return links;
}

}  // namespace harbix::os
