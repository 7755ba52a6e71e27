#pragma once

// The process's table of open files, for the platform's own use. Any thread may use it.

#include "platform/core/file.h"
#include "platform/core/location.h"

namespace harbix::os {

/// One opener's line in the table, for as long as the object lives.
class CSharingClaim {
 public:
  /// Throws `CFileException` unless every other opener of the file allows `access`, and `sharing`
  /// allows what each of them does.
  CSharingClaim(FileId file, Access access, Sharing sharing);
  CSharingClaim(const CSharingClaim&) = delete;
  CSharingClaim& operator=(const CSharingClaim&) = delete;
  ~CSharingClaim();

 private:
  FileId file_;
  Access access_;
  Sharing sharing_;
};

/// Throws `CFileException` when the file is open in this process.
void RequireNotOpen(FileId file);

}  // namespace harbix::os
