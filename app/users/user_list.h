#pragma once

#include <optional>
#include <vector>

#include "app/users/user_record.h"

namespace harbix {

/// The named users, in the order of the file that the setting "PasswordFile" names. Names need be
/// neither unique nor filled in. The application owns the list; user-interface thread only.
class CUserList {
 public:
  /// Replaces the list by what the file holds. False when the file is missing or damaged; the
  /// records before the damage are kept.
  bool LoadUsers();

  /// False when the file could not be replaced; it is then as it was.
  bool SaveUsers() const;

  std::vector<UserRecord>& GetUsers() { return users_; }
  const std::vector<UserRecord>& GetUsers() const { return users_; }

  /// The rights of the first user with exactly this name, provided that the password is theirs.
  std::optional<uint32_t> CheckLogin(CStringView name, CStringView password) const;

  /// What a login under `name` is checked against: the verifier of the first user of that name.
  /// A name that cannot log in, having no user or one whose verifier cannot be checked, gets a
  /// decoy at the cost of the stored verifiers, so that the time of a refusal does not tell which
  /// names exist.
  PasswordVerifier GetLoginVerifier(CStringView name) const;

 private:
  /// The first user of that name, if a password can let them in.
  const UserRecord* FindLoginUser(CStringView name) const;

  std::vector<UserRecord> users_;
};

}  // namespace harbix
