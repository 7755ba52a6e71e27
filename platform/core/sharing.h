#pragma once

// The process's table of open files, for the platform's own use. Any thread may use it.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/core/location.h"
#include "platform/core/open_mode.h"

namespace harbix::os {

/// One opener's line in the table, for as long as the object lives. Its own calls come from one
/// thread at a time; the count of changes that it shares with the file's other openers is atomic.
class CSharingClaim {
 public:
  /// Throws `CFileException` unless every other opener of the file allows `access`, and `sharing`
  /// allows what each of them does.
  CSharingClaim(FileId file, Access access, Sharing sharing);
  CSharingClaim(const CSharingClaim&) = delete;
  CSharingClaim& operator=(const CSharingClaim&) = delete;
  ~CSharingClaim();

  /// Tells the file's other openers that its bytes are about to change.
  void NoteChange();

  /// Whether another opener has noted a change since this claim was made.
  bool IsChangedElsewhere() const { return changes_->load() != expected_; }

  /// Whether another opener that has changed the file still holds it: its change may be unfinished.
  bool IsBeingChangedElsewhere() const;

 private:
  FileId file_;
  Access access_;
  Sharing sharing_;
  /// Shared by every claim on the file; it goes with the last of them.
  std::shared_ptr<std::atomic<uint64_t>> changes_;
  /// The count as it was when the claim was made, plus the changes that it noted itself.
  uint64_t expected_ = 0;
  std::atomic<bool> has_changed_ = false;  ///< Through this claim.
};

/// Throws `CFileException` when the file is open in this process.
void RequireNotOpen(FileId file);

}  // namespace harbix::os
