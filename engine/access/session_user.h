#pragma once

#include <cstdint>

#include "platform/core/text.h"

namespace harbix {

/// What a user may do besides listing and downloading, which everybody may.
enum FtpRight : uint32_t {
  FTP_RIGHT_DELETE = 0x1,
  FTP_RIGHT_OVERWRITE = 0x2,  ///< Of use only together with `FTP_RIGHT_WRITE`.
  FTP_RIGHT_RENAME = 0x4,
  FTP_RIGHT_WRITE = 0x8,
};

/// Whether a session with `rights` may do what `right` stands for. Overwriting a file is writing it
/// too, so it needs both rights.
constexpr bool GrantsRight(uint32_t rights, FtpRight right) {
  const uint32_t needed = right == FTP_RIGHT_OVERWRITE ? FTP_RIGHT_OVERWRITE | FTP_RIGHT_WRITE
                                                       : static_cast<uint32_t>(right);
  return (rights & needed) == needed;
}

inline constexpr CStringView ANONYMOUS_USER = u"anonymous";

/// Who a session's client says it is, what it may do, and what it has moved. The session owns it.
struct CSessionUser {
  CString name;
  CString password;
  uint32_t rights = 0;  ///< `FtpRight` bits.
  uint64_t files_downloaded = 0;
  uint64_t bytes_downloaded = 0;
  uint64_t files_uploaded = 0;
  uint64_t bytes_uploaded = 0;
  CString home_directory;  ///< Where a home share point leads.

  void Reset() { *this = {}; }

  bool IsAnonymous() const { return name == ANONYMOUS_USER; }

  /// The name to show. By custom an anonymous client introduces itself in its password.
  const CString& GetIdentity() const { return IsAnonymous() ? password : name; }
};

}  // namespace harbix
