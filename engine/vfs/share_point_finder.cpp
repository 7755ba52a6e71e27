/*
 * Resolves virtual paths through the share point table and runs searches in one of two modes.
 * `StartRootSearch` picks the mode: in the root, the finder walks the table itself with `pattern_`
 * and `next_share_`; anywhere else it maps the path and leaves the work to `CFileFinder`. Each new
 * search starts with `Close`, which returns to the second mode, and the accessors look at
 * `root_mode_` to know whose entry is current.
 */
#include "engine/vfs/share_point_finder.h"

#include "engine/vfs/wildcard.h"
#include "foundation/util/map_path.h"
#include "foundation/util/path.h"
#include "platform/core/file_system.h"

namespace harbix {
namespace {

constexpr CStringView ROOT = u"\\";

// A path whose attributes cannot be had counts as no directory.
bool IsDeviceDirectory(const std::optional<CString>& path) {
  return path && (os::GetAttributes(MapPath(*path)).value_or(0) & ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// With a share point `Pub` at `\Docs\`, the path `\Pub\a\b.txt` becomes `\Docs\a\b.txt`, and
// `\Pub` becomes `\Docs\`.
std::optional<CString> CSharePointFinder::MapPath(CStringView path) const {
  const auto match = FindSharePoint(path);
  if (!match) return std::nullopt;
  auto mapped = GetShareDirectory(match->index);
  if (!mapped) return std::nullopt;

  for (size_t i = 1; i < match->components.size(); ++i) {
    // The share's directory already ends with a separator, so the first component needs none.
    if (i > 1) *mapped += PATH_SEPARATOR;
    *mapped += match->components[i];
  }
  return mapped;
}

bool CSharePointFinder::IsVirtualDirectory(CStringView path) const {
  return path == ROOT || IsDeviceDirectory(MapPath(path));
}

bool CSharePointFinder::IsVirtualFile(CStringView path) const {
  const auto mapped = MapPath(path);
  CFileFinder finder;
  // A trailing separator marks a share point's own directory, which is no file. The search runs in
  // a local finder, so one that is open in this object is not disturbed.
  if (!mapped || mapped->ends_with(PATH_SEPARATOR) || !finder.FindFile(*mapped)) return false;
  finder.FindNextFile();
  return !finder.IsDirectory();
}

bool CSharePointFinder::NamesEntry(CStringView path) const {
  if (path.empty() || path == ROOT) return true;
  const auto mapped = MapPath(path);
  return mapped && os::GetAttributes(harbix::MapPath(*mapped)).has_value();
}

bool CSharePointFinder::FindFile(CStringView path) {
  Close();
  if (StartRootSearch(path)) return FindNextShare(0).has_value();
  const auto mapped = MapPath(path);
  return mapped && !mapped->ends_with(PATH_SEPARATOR) && CFileFinder::FindFile(*mapped);
}

// The result tells whether another share follows, not whether this step found one. With two
// matches the first call gives true and the second false, though the second share is then current.
// `StepNextFile` reports `Found` for both and `Finished` on the third call.
bool CSharePointFinder::FindNextFile() {
  if (!root_mode_) return CFileFinder::FindNextFile();
  return StepNextShare() && FindNextShare(next_share_).has_value();
}

void CSharePointFinder::OpenSearch(CStringView path) {
  Close();
  if (StartRootSearch(path)) return;
  const auto mapped = MapPath(path);
  if (mapped && !mapped->ends_with(PATH_SEPARATOR)) CFileFinder::OpenSearch(*mapped);
}

SearchStep CSharePointFinder::StepNextFile() {
  if (!root_mode_) return CFileFinder::StepNextFile();
  return StepNextShare() ? SearchStep::Found : SearchStep::Finished;
}

void CSharePointFinder::Close() {
  CFileFinder::Close();
  root_mode_ = false;
  pattern_.clear();
  share_name_.clear();
  next_share_ = 0;
}

std::error_code CSharePointFinder::GetError() const {
  return root_mode_ ? std::error_code() : CFileFinder::GetError();
}

CString CSharePointFinder::GetFileName() const {
  return root_mode_ ? share_name_ : CFileFinder::GetFileName();
}

bool CSharePointFinder::IsDirectory() const {
  return root_mode_ || CFileFinder::IsDirectory();
}

std::optional<CTime> CSharePointFinder::GetLastWriteTime() const {
  return root_mode_ ? CTime::Now() : CFileFinder::GetLastWriteTime();
}

std::optional<CString> CSharePointFinder::GetShareDirectory(size_t index) const {
  const SharePointRecord& share = GetSharePoint(index);
  if (!share.home) return share.path;
  if (user_ == nullptr || user_->home_directory.empty()) return std::nullopt;
  return user_->home_directory + PATH_SEPARATOR;
}

bool CSharePointFinder::ShareDirectoryExists(size_t index) const {
  return IsDeviceDirectory(GetShareDirectory(index));
}

std::optional<size_t> CSharePointFinder::FindNextShare(size_t from) const {
  for (size_t index = from; index < GetSharePointCount(); ++index) {
    // The name is compared first, so that the device is asked only about shares that match.
    if (WildcardMatch(pattern_, GetSharePoint(index).name, /*case_sensitive=*/false) &&
        ShareDirectoryExists(index)) {
      return index;
    }
  }
  return std::nullopt;
}

bool CSharePointFinder::StepNextShare() {
  const auto index = FindNextShare(next_share_);
  if (!index) {
    share_name_.clear();
    return false;
  }
  share_name_ = GetSharePoint(*index).name;
  next_share_ = *index + 1;
  return true;
}

// `\` and an empty path search for `*`, `\Pub` searches for `Pub`, and `\Pub\x` is not in the root
// because its last separator is not the first character. The matcher guards a leading period, so
// `*` passes over a share named `.x`.
bool CSharePointFinder::StartRootSearch(CStringView path) {
  const size_t last_separator = path.rfind(PATH_SEPARATOR);
  if (last_separator != 0 && last_separator != CStringView::npos) return false;
  root_mode_ = true;
  pattern_ = path.size() > 1 ? path.substr(1) : u"*";
  return true;
}

}  // namespace harbix
