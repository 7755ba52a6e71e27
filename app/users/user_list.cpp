#include "app/users/user_list.h"

#include <algorithm>

#include "app/settings/app_settings.h"
#include "app/users/user_file.h"

namespace harbix {

bool CUserList::LoadUsers() {
  UserFileContents contents = ReadUserFile(GetStringSetting(setting::PASSWORD_FILE));
  users_ = std::move(contents.users);
  return contents.complete;
}

bool CUserList::SaveUsers() const {
  return WriteUserFile(GetStringSetting(setting::PASSWORD_FILE), users_);
}

std::optional<uint32_t> CUserList::LoginRecord::Check(CStringView password,
                                                      const VerifierCheck& check) const {
  const bool matches = check(verifier, password);
  return matches ? rights : std::nullopt;
}

CUserList::LoginRecord CUserList::FindLogin(CStringView name) const {
  const UserRecord* user = FindLoginUser(name);
  if (user == nullptr) return {.verifier = MakeDecoy()};
  return {.verifier = user->password, .rights = user->rights};
}

const UserRecord* CUserList::FindLoginUser(CStringView name) const {
  const auto user = std::ranges::find(users_, name, &UserRecord::name);
  return user != users_.end() && IsCheckable(user->password) ? &*user : nullptr;
}

PasswordVerifier CUserList::MakeDecoy() const {
  const auto work = [](const UserRecord& user) {
    const PasswordVerifier& cost = user.password;
    return IsCheckable(cost) ? (uint64_t{1} << cost.log2_cost) * cost.block_size * cost.parallelism
                             : 0;
  };
  // A verifier that cannot be checked gives way to the cost of a new one.
  const auto dearest = std::ranges::max_element(users_, {}, work);
  return MakeDecoyVerifier(dearest != users_.end() ? dearest->password : PasswordVerifier());
}

}  // namespace harbix
