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

std::optional<uint32_t> CUserList::CheckLogin(CStringView name, CStringView password) const {
  const bool matches = MatchesVerifier(GetLoginVerifier(name), password);
  const UserRecord* user = FindLoginUser(name);
  if (!matches || user == nullptr) return std::nullopt;
  return user->rights;
}

PasswordVerifier CUserList::GetLoginVerifier(CStringView name) const {
  if (const UserRecord* user = FindLoginUser(name)) return user->password;
  const auto stored = std::ranges::find_if(
      users_, [](const UserRecord& user) { return IsCheckable(user.password); });
  return MakeDecoyVerifier(stored != users_.end() ? stored->password : PasswordVerifier());
}

const UserRecord* CUserList::FindLoginUser(CStringView name) const {
  const auto user = std::ranges::find(users_, name, &UserRecord::name);
  return user != users_.end() && IsCheckable(user->password) ? &*user : nullptr;
}

}  // namespace harbix
