/*
 * Works on two kinds of data that are saved differently. The boxes for anonymous access are
 * settings: a click marks the page as modified, and Save stores them. The named users live in
 * users_, a list owned elsewhere; adding, editing or deleting one changes it and goes straight to
 * SaveAndShowUsers. Row i of the list shows user i, so the selected row serves as the index.
 */
#include "app/pages/user_page.h"

#include "app/pages/list_rows.h"
#include "app/pages/profile_dialog.h"
#include "app/settings/app_settings.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "ui_user_page.h"

namespace harbix {

CUserPg::CUserPg(CUserList& users) : form_(std::make_unique<Ui::UserPage>()), users_(users) {
  form_->setupUi(this);
  connect(form_->new_user, &QPushButton::clicked, this, &CUserPg::OnNewUser);
  connect(form_->edit_user, &QPushButton::clicked, this, &CUserPg::OnEditUser);
  connect(form_->delete_user, &QPushButton::clicked, this, &CUserPg::OnDeleteUser);
  connect(form_->allow_anonymous, &QCheckBox::clicked, this, &CUserPg::OnAnonState);
  // The boxes are pointers that setupUi fills in, so this loop must come after it.
  for (QAbstractButton* box : GetAnonRightBoxes()) {
    connect(box, &QAbstractButton::clicked, this, &CUserPg::OnAnonRightChange);
  }
}

CUserPg::~CUserPg() = default;

void CUserPg::EnableProfileControls(bool enable) {
  form_->user_list->setEnabled(enable);
  form_->new_user->setEnabled(enable);
  form_->edit_user->setEnabled(enable);
  form_->anon_delete->setEnabled(enable);
}

void CUserPg::OnInitDialog() {
  ExchangeSettings(Exchange::ToControls);
  UpdateAnonControls();
  FillUserList();
  SetModified(false);
}

bool CUserPg::Save() {
  ExchangeSettings(Exchange::FromControls);
  return SaveSettings();
}

void CUserPg::ExchangeSettings(Exchange direction) {
  ExchangeSetting(direction, form_->allow_anonymous, setting::SYS_ANON_STATE);
  ExchangeSetting(direction, form_->anon_write, setting::ANON_WRITE);
  ExchangeSetting(direction, form_->anon_overwrite, setting::ANON_OVERWRITE);
  ExchangeSetting(direction, form_->anon_delete, setting::ANON_DELETE);
  ExchangeSetting(direction, form_->anon_rename, setting::ANON_RENAME);
}

void CUserPg::OnNewUser() {
  CProfileDlg dialog;
  if (!dialog.DoModal()) return;
  users_.GetUsers().push_back(dialog.GetUser());
  SaveAndShowUsers();
}

void CUserPg::OnEditUser() {
  const std::optional<int> row = GetSelectedRow(form_->user_list);
  if (!row) return;
  CProfileDlg dialog;
  // The dialog edits its own copy, so a cancel leaves the list as it was.
  dialog.SetUser(users_.GetUsers()[*row]);
  if (!dialog.DoModal()) return;
  users_.GetUsers()[*row] = dialog.GetUser();
  SaveAndShowUsers();
}

void CUserPg::OnDeleteUser() {
  const std::optional<int> row = GetSelectedRow(form_->user_list);
  if (!row) return;
  users_.GetUsers().erase(users_.GetUsers().begin() + *row);
  SaveAndShowUsers();
}

void CUserPg::SaveAndShowUsers() {
  if (!users_.SaveUsers()) {
    ShowMessage(u"Failed to write password file!", MessageIcon::Stop);
    // The change is already in memory, so after a failed write the users are loaded again to drop
    // it.
    users_.LoadUsers();
  }
  // Runs after success and failure alike, because the row lookups need the rows to match users_.
  FillUserList();
}

void CUserPg::FillUserList() {
  form_->user_list->clear();
  for (const UserRecord& user : users_.GetUsers()) {
    form_->user_list->addTopLevelItem(new QTreeWidgetItem({ToQString(user.name)}));
  }
}

void CUserPg::OnAnonState() {
  UpdateAnonControls();
  SetModified();
}

void CUserPg::OnAnonRightChange() {
  SetModified();
}

void CUserPg::UpdateAnonControls() {
  for (QAbstractButton* box : GetAnonRightBoxes()) {
    // Disabling a box leaves its check mark alone, and Save still stores it.
    box->setEnabled(form_->allow_anonymous->isChecked());
  }
}

// A box added here is connected and greyed out with the rest, but ExchangeSettings needs a line of
// its own for it.
std::vector<QAbstractButton*> CUserPg::GetAnonRightBoxes() const {
  return {form_->anon_write, form_->anon_overwrite, form_->anon_delete, form_->anon_rename};
}

}  // namespace harbix
