#pragma once

#include <functional>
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

  /// Holds a password against a verifier.
  using VerifierCheck = std::function<bool(const PasswordVerifier&, CStringView)>;

  /// What a check of one name's login needs, copied out of the list, so that any thread can make
  /// it while the list changes.
  struct LoginRecord {
    PasswordVerifier verifier;
    std::optional<uint32_t> rights;  ///< Nothing for a decoy.

    /// Makes the one check, and gives the rights if the password is the user's.
    std::optional<uint32_t> Check(CStringView password,
                                  const VerifierCheck& check = MatchesVerifier) const;
  };

  /// The first user with exactly this name. A name that cannot log in, having no user or one whose
  /// verifier cannot be checked, gets a decoy at the highest cost of the stored verifiers, so that
  /// the time of a refusal does not tell which names exist.
  LoginRecord FindLogin(CStringView name) const;

  /// The rights of the first user with exactly this name, provided that the password is theirs.
  /// Every call makes one check, as `FindLogin` describes.
  std::optional<uint32_t> CheckLogin(CStringView name, CStringView password,
                                     const VerifierCheck& check = MatchesVerifier) const {
    return FindLogin(name).Check(password, check);
  }

 private:
  /// The first user of that name, if a password can let them in.
  const UserRecord* FindLoginUser(CStringView name) const;

  PasswordVerifier MakeDecoy() const;

  std::vector<UserRecord> users_;
};

}  // namespace harbix
