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

std::optional<uint32_t> CUserList::CheckLogin(CStringView name, CStringView password,
                                              const VerifierCheck& check) const {
  const UserRecord* user = FindLoginUser(name);
  const bool matches = check(user != nullptr ? user->password : MakeDecoy(), password);
  if (!matches || user == nullptr) return std::nullopt;
  return user->rights;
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
