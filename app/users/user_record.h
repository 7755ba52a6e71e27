#pragma once

#include <cstdint>

#include "platform/core/password.h"
#include "platform/core/text.h"

namespace harbix {

/// In UTF-16 code units.
constexpr size_t MAX_USER_NAME_LENGTH = 32;
constexpr size_t MAX_PASSWORD_LENGTH = 8;

/// A named user. A record whose verifier was never set lets nobody in.
struct UserRecord {
  CString name;
  PasswordVerifier password;
  uint32_t rights = 0;  ///< `FTP_RIGHT_*` bits.

  bool operator==(const UserRecord&) const = default;
};

}  // namespace harbix
