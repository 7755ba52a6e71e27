#pragma once

#include <memory>

#include "app/users/user_record.h"
#include "platform/ui/dialog.h"

namespace Ui {
class ProfileDialog;
}

namespace harbix {

/// Edits one user's name, password and rights. It starts with a new user, who has none of them.
/// Blanks before a typed name go when its field loses the focus, as the server drops them from
/// USER's argument; a name that nobody typed into stays as it was.
class CProfileDlg : public CDialog {
 public:
  explicit CProfileDlg(QWidget* parent = nullptr);
  ~CProfileDlg() override;

  /// Starts with an existing user instead, whose password stays unless its field is typed into.
  void SetUser(const UserRecord& user);

  /// The result, once the dialog has closed with OK.
  const UserRecord& GetUser() const { return user_; }

 private:
  void OnInitDialog() override;
  void OnOK() override;

  bool HasRight(uint32_t right) const;

  // A click on a right's box flips that right.
  void OnToggleWrite();
  void OnToggleOverwrite();
  void OnToggleDelete();
  void OnToggleRename();

  void SetKeepPassword(bool keep);
  CString ReadUserName();
  CString ReadPassword();

  std::unique_ptr<Ui::ProfileDialog> form_;
  UserRecord user_;
  bool keep_password_ = false;
};

}  // namespace harbix
