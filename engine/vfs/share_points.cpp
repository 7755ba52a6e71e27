#include "engine/vfs/share_points.h"

#include <vector>

#include "foundation/util/path.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

std::vector<SharePointRecord> share_points;

}  // namespace

bool AddSharePoint(CStringView name, CStringView path, bool home) {
  if (name.empty() || name.size() > MAX_SHARE_NAME_LENGTH) return false;
  try {
    SharePointRecord record{CString(name), CString(path), home};
    if (!path.ends_with(PATH_SEPARATOR)) record.path += PATH_SEPARATOR;
    if (record.path.size() > MAX_SHARE_PATH_LENGTH) return false;
    share_points.push_back(std::move(record));
    return true;
  } catch (const CMemoryException&) {
    return false;
  }
}

void RemoveAllSharePoints() {
  share_points.clear();
}

size_t GetSharePointCount() {
  return share_points.size();
}

const SharePointRecord& GetSharePoint(size_t index) {
  return share_points.at(index);
}

const CString& GetSharePointPath(size_t index) {
  return GetSharePoint(index).path;
}

std::optional<SharePointMatch> FindSharePoint(CStringView path) {
  CStringList components = SplitString(path);
  if (components.empty()) return std::nullopt;
  for (size_t index = 0; index < share_points.size(); ++index) {
    if (EqualsNoCase(share_points[index].name, components.front())) {
      return SharePointMatch{index, std::move(components)};
    }
  }
  return std::nullopt;
}

std::optional<size_t> GetSharePointIndex(CStringView path) {
  const auto match = FindSharePoint(path);
  if (!match) return std::nullopt;
  return match->index;
}

bool IsInSharePoint(CStringView path) {
  return FindSharePoint(path).has_value();
}

bool IsSharePointRoot(CStringView path) {
  const auto match = FindSharePoint(path);
  return match && match->components.size() == 1;
}

}  // namespace harbix
