#include "app/pages/profile_dialog.h"

#include "engine/access/session_user.h"
#include "platform/core/format.h"
#include "platform/ui/qt_text.h"
#include "ui_profile_dialog.h"

namespace harbix {
namespace {

/// Shortens the edit's text, though never to half a character, and returns what is left.
CString CutText(QLineEdit* edit, qsizetype max_length) {
  QString text = edit->text();
  if (text.size() > max_length) {
    text.truncate(text[max_length].isLowSurrogate() ? max_length - 1 : max_length);
    edit->setText(text);
  }
  return ToCString(text);
}

}  // namespace

CProfileDlg::CProfileDlg(QWidget* parent)
    : CDialog(parent), form_(std::make_unique<Ui::ProfileDialog>()) {
  form_->setupUi(this);
  SetKeepPassword(false);
  ConnectFocusLost(form_->user_name, [this] { ReadUserName(); });
  ConnectFocusLost(form_->password, [this] { ReadPassword(); });
  connect(form_->password, &QLineEdit::textChanged, this, [this] { SetKeepPassword(false); });
  connect(form_->ok, &QPushButton::clicked, this, &CDialog::accept);
  connect(form_->cancel, &QPushButton::clicked, this, &CDialog::reject);
}

CProfileDlg::~CProfileDlg() = default;

void CProfileDlg::SetUser(const UserRecord& user) {
  user_ = user;
  SetKeepPassword(true);
}

void CProfileDlg::OnInitDialog() {
  form_->user_name->setText(ToQString(user_.name));
  BindRight(form_->right_write, FTP_RIGHT_WRITE);
  BindRight(form_->right_overwrite, FTP_RIGHT_OVERWRITE);
  BindRight(form_->right_delete, FTP_RIGHT_DELETE);
  BindRight(form_->right_rename, FTP_RIGHT_RENAME);
}

void CProfileDlg::OnOK() {
  user_.name = ReadUserName();
  if (!keep_password_) user_.password = MakeVerifier(ReadPassword());
  CDialog::OnOK();
}

void CProfileDlg::BindRight(QAbstractButton* box, uint32_t right) {
  box->setChecked((user_.rights & right) != 0);
  connect(box, &QAbstractButton::toggled, this, [this, right] { user_.rights ^= right; });
}

void CProfileDlg::SetKeepPassword(bool keep) {
  keep_password_ = keep;
  form_->password->setPlaceholderText(
      ToQString(keep ? u"unchanged" : Format("up to {} characters", MAX_PASSWORD_LENGTH)));
}

CString CProfileDlg::ReadUserName() {
  return CutText(form_->user_name, MAX_USER_NAME_LENGTH);
}

CString CProfileDlg::ReadPassword() {
  return CutText(form_->password, MAX_PASSWORD_LENGTH);
}

}  // namespace harbix
