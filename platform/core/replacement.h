#pragma once

#include <sys/types.h>

#include "platform/core/bytes.h"
#include "platform/core/location.h"

namespace harbix::os {

/// The atomic replacement of one file, for the platform's own use: the contents are on the disk
/// under a temporary name before they take the real one. Failures throw `CFileException`.
class CReplacement {
 public:
  /// The target must be missing, or a regular file that is neither read-only nor open.
  CReplacement(Location target, Bytes contents, mode_t mode);
  CReplacement(const CReplacement&) = delete;
  CReplacement& operator=(const CReplacement&) = delete;

  /// Removes the temporary file unless it was committed.
  ~CReplacement();

  void Commit();

 private:
  void RequireReplaceable() const;
  void RemoveTemporary();

  Location target_;
  Location temporary_;
  bool committed_ = false;
};

}  // namespace harbix::os
