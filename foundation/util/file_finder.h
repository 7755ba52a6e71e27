#pragma once

#include <cstdint>
#include <optional>
#include <system_error>

#include "platform/core/clock.h"
#include "platform/core/file_system.h"
#include "platform/core/text.h"

namespace harbix {

/// What one bounded step of a search came to.
enum class SearchStep {
  Found,     ///< The next entry is current.
  NotYet,    ///< Nothing matched in this part of the directory; more is left to read.
  Finished,  ///< Nothing is left.
};

/// Walks the entries that match a path, reading one ahead so that each step can say whether it was
/// the last:
///
///     for (bool more = finder.FindFile(u"\\Windows\\*"); more;) {
///       more = finder.FindNextFile();
///       Use(finder.GetFileName());
///     }
///
/// A thread that serves others walks a directory in bounded steps instead, one per event:
///
///     finder.OpenSearch(u"\\Windows\\*");
///     // and then at each event, until it says Finished:
///     if (finder.StepNextFile() == SearchStep::Found) Use(finder.GetFileName());
///
/// Without an open search every question gets false, zero or nothing. One thread at a time.
class CFileFinder {
 public:
  virtual ~CFileFinder() = default;

  /// Ends any earlier search and starts one; the last component may hold `*` and `?`. False when
  /// nothing matches. No entry is current until `FindNextFile`.
  virtual bool FindFile(CStringView path);

  /// Searches the whole root directory.
  bool FindFile() { return FindFile(u"\\*.*"); }

  /// Makes the next entry current and says whether another one follows it. Throws
  /// `CFileException` when the directory cannot be read to its end.
  virtual bool FindNextFile();

  /// Ends any earlier search and starts one that has read nothing yet: see `StepNextFile`. Why it
  /// cannot look is known at once, from `GetError`.
  virtual void OpenSearch(CStringView path);

  /// Reads at most `CDirectorySearch::ENTRIES_PER_STEP` entries of the directory, matching or not.
  /// Throws `CFileException` when the directory cannot be read to its end.
  virtual SearchStep StepNextFile();

  virtual void Close();

  /// Why the last `FindFile` or `OpenSearch` could not look. No error when it looked and found
  /// nothing.
  virtual std::error_code GetError() const { return error_; }

  virtual CString GetFileName() const { return current_.name; }
  virtual uint64_t GetLength() const { return current_.size; }
  uint32_t GetAttributes() const { return current_.attributes; }

  virtual bool IsDirectory() const { return Has(ATTRIBUTE_DIRECTORY); }
  virtual bool IsReadOnly() const { return Has(ATTRIBUTE_READ_ONLY); }
  virtual bool IsTemporary() const { return Has(ATTRIBUTE_TEMPORARY); }
  virtual bool IsCompressed() const { return Has(ATTRIBUTE_COMPRESSED); }
  virtual bool IsSystem() const { return Has(ATTRIBUTE_SYSTEM); }
  virtual bool IsArchived() const { return Has(ATTRIBUTE_ARCHIVE); }
  virtual bool IsHidden() const { return Has(ATTRIBUTE_HIDDEN); }
  virtual bool IsDots() const;

  /// A time that `IsSaneFileTime` refuses is reported as 0.
  virtual std::optional<CTime> GetLastWriteTime() const;
  std::optional<CTime> GetCreationTime() const;
  std::optional<CTime> GetLastAccessTime() const;

 private:
  bool Has(FileAttribute attribute) const { return (current_.attributes & attribute) != 0; }
  std::optional<CTime> Report(CTime time) const;

  std::optional<CDirectorySearch> search_;
  DirectoryEntry current_;
  std::optional<DirectoryEntry> ahead_;
  std::error_code error_;
};

}  // namespace harbix
