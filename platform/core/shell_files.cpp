#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/core/file.h"
#include "platform/core/file_system.h"
#include "platform/core/host_io.h"
#include "platform/core/location.h"
#include "platform/core/shell.h"

namespace harbix::os {
namespace {

constexpr size_t COPY_BLOCK_SIZE = 64 * 1024;

struct TreeEntry {
  CString suffix;  ///< What follows the path of the tree's top; empty for the top itself.
  EntryStatus status;
};

/// An entry with all that it holds, each folder ahead of its contents. Taking stock first keeps a
/// copy into the tree itself from going on for ever.
std::vector<TreeEntry> ListTree(const CString& top) {
  const Location location = Locate(top);
  if (location.name == ".") ThrowFileError(EACCES);

  std::vector<TreeEntry> tree = {{u"", RequireEntry(location)}};
  for (size_t i = 0; i < tree.size(); ++i) {
    if (!tree[i].status.folder) continue;
    const CString folder = tree[i].suffix + PATH_SEPARATOR;
    // To a search, a folder that cannot be read would look empty.
    OpenFolderOf(Locate(top + folder + u'*'));
    CDirectorySearch search(top + folder + u'*');
    while (const auto entry = search.Next()) {
      const CString suffix = folder + entry->name;
      tree.push_back({suffix, RequireEntry(Locate(top + suffix))});
    }
  }
  return tree;
}

bool DeleteTree(const CString& top) {
  std::vector<TreeEntry> tree;
  if (!Attempt([&] { tree = ListTree(top); }) || tree.front().status.storage_card) return false;
  return std::all_of(tree.rbegin(), tree.rend(), [&](const TreeEntry& entry) {
    return entry.status.folder ? RemoveDirectory(top + entry.suffix)
                               : RemoveFile(top + entry.suffix);
  });
}

void CopyContents(CFile& source, CDescriptor target) {
  std::vector<uint8_t> block(COPY_BLOCK_SIZE);
  while (const size_t count = source.Read(block)) {
    WriteFully(target.Get(), Bytes(block).first(count));
  }
  if (!target.Close()) ThrowFileError(errno);
}

/// Leaves no half of a file behind.
void CopyFile(CStringView source, CStringView target, mode_t permissions) {
  std::error_code error;
  CFile original;
  if (!original.Open(source, {.sharing = Sharing::Read}, &error)) throw CFileException(error);

  const Location location = Locate(target);
  CDescriptor copy = CreateAt(location, O_WRONLY, permissions & ACCESSPERMS);
  if (Attempt([&] { CopyContents(original, std::move(copy)); }, &error)) return;
  unlinkat(location.folder.Get(), location.name.c_str(), 0);
  throw CFileException(error);
}

void CopyTree(const CString& top, CStringView target_folder) {
  const CString new_top = CString(target_folder) + PATH_SEPARATOR + FromCodePage(Locate(top).name);
  for (const auto& [suffix, status] : ListTree(top)) {
    if (!status.folder) {
      CopyFile(top + suffix, new_top + suffix, status.permissions);
    } else if (!MakeDirectory(new_top + suffix)) {
      ThrowFileError(EEXIST);
    }
  }
}

}  // namespace

bool ShellDelete(const CStringList& paths) {
  return std::ranges::all_of(paths, DeleteTree);
}

bool ShellRename(CStringView source, CStringView target) {
  return MoveEntry(source, target);
}

bool ShellCopy(const CStringList& paths, CStringView target_folder) {
  return Attempt([&] {
    for (const CString& path : paths) CopyTree(path, target_folder);
  });
}

}  // namespace harbix::os
