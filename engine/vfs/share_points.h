#pragma once

// The process's table of share points: the directories that clients see in their root.
//
// A virtual path starts with "\" and the name of a share point, in any letter case. User-interface
// thread only.

#include <optional>
#include <vector>

#include "platform/core/text.h"

namespace harbix {

inline constexpr size_t MAX_SHARE_NAME_LENGTH = 260;
inline constexpr size_t MAX_SHARE_PATH_LENGTH = 8192;

struct SharePointRecord {
  CString name;
  CString path;       ///< A device directory, ending with "\".
  bool home = false;  ///< Leads to the user's home directory instead of `path`.
};

struct SharePointMatch {
  size_t index = 0;
  CStringList components;  ///< Of the whole path; the first is the share point's name.
};

/// The table itself: the records in the order they were added, a share point's index being its
/// position. The functions below work on the process's one table.
class CSharePointArray {
 public:
  /// False, with nothing added, for an empty name and for a name or path that is too long.
  bool Add(CStringView name, CStringView path, bool home);
  void RemoveAll() { records_.clear(); }

  size_t GetCount() const { return records_.size(); }
  /// `index` must be below the count.
  const SharePointRecord& GetAt(size_t index) const { return records_.at(index); }

  /// The first record whose name is `name` in any letter case.
  std::optional<size_t> Find(CStringView name) const;

 private:
  std::vector<SharePointRecord> records_;
};

/// Whether a share point can hold `path`, once it ends with the "\" that a share point adds.
bool FitsSharePoint(CStringView path);

/// False, with nothing added, for an empty name and for a name or path that is too long. A name may
/// be added twice, and the first one wins.
bool AddSharePoint(CStringView name, CStringView path, bool home);

void RemoveAllSharePoints();

size_t GetSharePointCount();

/// `index` must be below the count. The result is good until the table changes.
const SharePointRecord& GetSharePoint(size_t index);
const CString& GetSharePointPath(size_t index);

/// The share point that a virtual path lies in.
std::optional<SharePointMatch> FindSharePoint(CStringView path);
std::optional<size_t> GetSharePointIndex(CStringView path);
bool IsInSharePoint(CStringView path);

/// True for a share point itself, as opposed to something in it.
bool IsSharePointRoot(CStringView path);

}  // namespace harbix
