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
  const auto user = std::ranges::find(users_, name, &UserRecord::name);
  if (user == users_.end() || !MatchesVerifier(user->password, password)) return std::nullopt;
  return user->rights;
}

}  // namespace harbix
