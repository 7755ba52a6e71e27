#pragma once

#include <memory>
#include <vector>

#include "app/pages/settings_page.h"
#include "app/users/user_list.h"

namespace Ui {
class UserPage;
}

namespace harbix {

/// The named users and the anonymous one. A change to a named user is saved at once, whatever
/// becomes of the sheet; the anonymous user's boxes are ordinary settings.
class CUserPg : public CSettingsPage {
 public:
  explicit CUserPg(CUserList& users);
  ~CUserPg() override;

  /// Switches the list, "New", "Edit" and the "D" box on or off. The sheet has no need of this.
  void EnableProfileControls(bool enable);

 private:
  void OnInitDialog() override;
  bool Save() override;
  void ExchangeSettings(Exchange direction);

  void OnNewUser();
  void OnEditUser();
  void OnDeleteUser();
  void SaveAndShowUsers();
  void FillUserList();

  void OnAnonState();
  void OnAnonRightChange();
  void UpdateAnonControls();
  std::vector<QAbstractButton*> GetAnonRightBoxes() const;

  std::unique_ptr<Ui::UserPage> form_;
  CUserList& users_;  ///< Row i of the list shows user i.
};

}  // namespace harbix
