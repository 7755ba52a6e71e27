/*
 * Keeps the share points in one file-local table, which the free functions wrap. Looking up a path
 * splits it into components and searches the table for the first of them. The other path queries
 * are built on `FindSharePoint`, so they agree on which share a path belongs to.
 */
#include "engine/vfs/share_points.h"

#include "foundation/util/path.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

CSharePointArray share_points;

}  // namespace

// Counts the separator that `Add` will append: 8191 characters without one still fit, 8192 only if
// the last is a separator.
bool FitsSharePoint(CStringView path) {
  const size_t closed_length = path.size() + (path.ends_with(PATH_SEPARATOR) ? 0 : 1);
  return closed_length <= MAX_SHARE_PATH_LENGTH;
}

bool CSharePointArray::Add(CStringView name, CStringView path, bool home) {
  if (name.empty() || name.size() > MAX_SHARE_NAME_LENGTH || !FitsSharePoint(path)) return false;
  try {
    // The record is finished before it goes into the table, so running out of memory while
    // building it adds nothing.
    SharePointRecord record{CString(name), CString(path), home};
    if (!path.ends_with(PATH_SEPARATOR)) record.path += PATH_SEPARATOR;
    records_.push_back(std::move(record));
    return true;
  } catch (const CMemoryException&) {
    return false;
  }
}

// Searching from the front is what lets the earlier of two equal names win.
std::optional<size_t> CSharePointArray::Find(CStringView name) const {
  for (size_t index = 0; index < records_.size(); ++index) {
    if (EqualsNoCase(records_[index].name, name)) return index;
  }
  return std::nullopt;
}

bool AddSharePoint(CStringView name, CStringView path, bool home) {
  return share_points.Add(name, path, home);
}

void RemoveAllSharePoints() {
  share_points.RemoveAll();
}

size_t GetSharePointCount() {
  return share_points.GetCount();
}

const SharePointRecord& GetSharePoint(size_t index) {
  return share_points.GetAt(index);
}

const CString& GetSharePointPath(size_t index) {
  return GetSharePoint(index).path;
}

std::optional<SharePointMatch> FindSharePoint(CStringView path) {
  CStringList components = SplitString(path);
  if (components.empty()) return std::nullopt;
  const std::optional<size_t> index = share_points.Find(components.front());
  if (!index) return std::nullopt;
  return SharePointMatch{*index, std::move(components)};
}

std::optional<size_t> GetSharePointIndex(CStringView path) {
  const auto match = FindSharePoint(path);
  if (!match) return std::nullopt;
  return match->index;
}

bool IsInSharePoint(CStringView path) {
  return FindSharePoint(path).has_value();
}

// `\Pub` has one component and is a root; `\Pub\a` has two and is not.
bool IsSharePointRoot(CStringView path) {
  const auto match = FindSharePoint(path);
  return match && match->components.size() == 1;
}

}  // namespace harbix
