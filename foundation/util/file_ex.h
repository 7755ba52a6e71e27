#pragma once

#include <cstdint>
#include <optional>

#include "foundation/util/map_path.h"
#include "platform/core/clock.h"
#include "platform/core/file.h"
#include "platform/core/file_system.h"

namespace harbix {

class CFileFinder;

struct CFileStatusEx {
  CTime creation_time;
  CTime last_write_time;
  CTime last_access_time;
  uint64_t size = 0;
  uint8_t attribute = 0;  ///< The low seven `FileAttribute` bits.
  CString name;           ///< Without its folder.

  bool IsDirectory() const { return (attribute & ATTRIBUTE_DIRECTORY) != 0; }
};

/// A file that is always binary and whose path goes through `MapPath`. It fails as `CFile` does.
class CFileEx : public CFile {
 public:
  CFileEx() = default;
  explicit CFileEx(FileHandle handle) : CFile(std::move(handle)) {}

  /// Opens the file or throws `CFileException`.
  CFileEx(CStringView path, const OpenMode& mode);

  bool Open(CStringView path, const OpenMode& mode, std::error_code* error = nullptr) override;

  /// The name that the file was opened by. Setting another renames nothing.
  const CString& GetFilePath() const { return path_; }
  void SetFilePath(CStringView path) { path_ = path; }

  /// Describes the first entry that matches `path`, if any does. Where the creation or access time
  /// is unknown, the last write time stands in for it.
  static std::optional<CFileStatusEx> GetStatus(CStringView path);

  /// Describes the entry that `finder` has made current, as `GetStatus` does.
  static CFileStatusEx DescribeEntry(const CFileFinder& finder);

  /// Sets the times and the attribute. Throws `CFileException`.
  static void SetStatus(CStringView path, const CFileStatusEx& status);

 private:
  CString path_;
};

}  // namespace harbix
