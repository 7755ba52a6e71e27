#pragma once

#include <optional>

#include "engine/access/session_user.h"
#include "engine/vfs/share_points.h"
#include "foundation/util/file_finder.h"

namespace harbix {

/// A user's view of the virtual file system: maps virtual paths to the device, and searches them.
///
/// A search in the root finds the share points whose directories exist, as empty directories that
/// were written just now. A path outside every share point finds nothing and maps to nothing.
/// User-interface thread only.
class CSharePointFinder : public CFileFinder {
 public:
  /// The user must outlive the finder. Without one, home share points lead nowhere.
  explicit CSharePointFinder(const CSessionUser* user) : user_(user) {}

  void SetUser(const CSessionUser* user) { user_ = user; }

  /// The device path behind a virtual one. Only a share point's own ends with "\".
  std::optional<CString> MapPath(CStringView path) const;

  bool IsVirtualDirectory(CStringView path) const;
  bool IsVirtualFile(CStringView path) const;
  /// Either of the two; the root and the share points themselves count.
  bool NamesEntry(CStringView path) const;

  static bool IsInSharePoint(CStringView path) { return harbix::IsInSharePoint(path); }
  static bool IsSharePointRoot(CStringView path) { return harbix::IsSharePointRoot(path); }

  using CFileFinder::FindFile;
  bool FindFile(CStringView path) override;
  bool FindNextFile() override;
  void OpenSearch(CStringView path) override;
  SearchStep StepNextFile() override;
  void Close() override;

  // The base has no search open in root mode, so it denies every other attribute and gives size 0.
  std::error_code GetError() const override;
  CString GetFileName() const override;
  bool IsDirectory() const override;
  std::optional<CTime> GetLastWriteTime() const override;

 private:
  /// Ends with "\".
  std::optional<CString> GetShareDirectory(size_t index) const;
  bool ShareDirectoryExists(size_t index) const;
  std::optional<size_t> FindNextShare(size_t from) const;
  /// Makes the next matching share point current; false, with none current, after the last.
  bool StepNextShare();
  /// Says whether `path` is in the root, where the share points are what a search finds.
  bool StartRootSearch(CStringView path);

  const CSessionUser* user_;
  bool root_mode_ = false;
  CString pattern_;
  CString share_name_;     ///< Of the current share point; a copy, as the table may be rebuilt.
  size_t next_share_ = 0;  ///< Where the search for the next one starts.
};

}  // namespace harbix
