#include "foundation/util/directories.h"

#include <deque>

#include "foundation/util/file_ex.h"
#include "foundation/util/file_finder.h"

namespace harbix {
namespace {

enum class EntryKind { Directory, File };

CStringList FindNames(CStringView pattern, EntryKind kind) {
  CStringList names;
  CFileFinder finder;
  for (bool more = finder.FindFile(pattern); more;) {
    more = finder.FindNextFile();
    if (finder.IsDirectory() == (kind == EntryKind::Directory)) {
      names.push_back(finder.GetFileName());
    }
  }
  return names;
}

}  // namespace

bool IsExistingDirectory(CStringView path) {
  if (path.empty()) return false;
  return (os::GetAttributes(MapPath(path)).value_or(0) & ATTRIBUTE_DIRECTORY) != 0;
}

bool IsEmptyDirectory(CStringView path) {
  return !CFileFinder().FindFile(NormalisePath(path) + u'*');
}

bool CreateDirectoryTree(CStringView path, char16_t separator) {
  if (!path.starts_with(separator)) return false;
  CString directory;
  for (const CString& name : SplitString(path.substr(0, path.rfind(separator)), separator)) {
    directory += PATH_SEPARATOR + name;
    if (!IsExistingDirectory(directory) && !os::MakeDirectory(MapPath(directory))) return false;
  }
  return true;
}

bool ExpandDirectoryList(CStringView base, CStringList& names, CStringView file_pattern) {
  const CString root = NormalisePath(base);
  CStringList directories;
  CStringList files;
  for (std::deque pending(names.begin(), names.end()); !pending.empty(); pending.pop_front()) {
    const CString& name = pending.front();
    const auto status = CFileEx::GetStatus(root + name);
    if (!status) continue;
    (status->IsDirectory() ? directories : files).push_back(name);
    if (!status->IsDirectory()) continue;

    const CString prefix = name + PATH_SEPARATOR;
    const auto add_matches = [&](CStringView pattern, EntryKind kind) {
      for (const CString& found : FindNames((root + prefix).append(pattern), kind)) {
        pending.push_back(prefix + found);
      }
    };
    add_matches(u"*", EntryKind::Directory);
    add_matches(file_pattern, EntryKind::File);
  }
  names = std::move(directories);
  names.insert(names.end(), files.begin(), files.end());
  return !names.empty();
}

}  // namespace harbix
