/*
 * Edits a copy of a user record, user_, which the caller reads after OK. SetUser must come before
 * the dialog opens, as OnInitDialog fills the controls from user_. Clicks on the rights change
 * user_ at once, while the name and password reach it in OnOK. keep_password_ decides whether OnOK
 * leaves the old password or makes a new verifier.
 */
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
    // text[max_length] is the first unit to go. If it is the second half of a surrogate pair, the
    // first half goes too: with a limit of 3, two letters and one pair, 4 units, become the two
    // letters.
    text.truncate(text[max_length].isLowSurrogate() ? max_length - 1 : max_length);
    edit->setText(text);
  }
  return ToCString(text);
}

/// Takes the blanks and tabs from the front of the edit's text.
void TrimFront(QLineEdit* edit) {
  const QString text = edit->text();
  qsizetype first = 0;
  while (first < text.size() && (text[first] == u' ' || text[first] == u'\t')) ++first;
  if (first > 0) edit->setText(text.mid(first));
}

}  // namespace

CProfileDlg::CProfileDlg(QWidget* parent)
    : CDialog(parent), form_(std::make_unique<Ui::ProfileDialog>()) {
  form_->setupUi(this);
  SetKeepPassword(false);
  ConnectFocusLost(form_->user_name, [this] { ReadUserName(); });
  ConnectFocusLost(form_->password, [this] { ReadPassword(); });
  // Any change counts as typing, even if the field is emptied again: OnOK then makes a verifier
  // from the empty text.
  connect(form_->password, &QLineEdit::textChanged, this, [this] { SetKeepPassword(false); });
  connect(form_->right_write, &QCheckBox::clicked, this, &CProfileDlg::OnToggleWrite);
  connect(form_->right_overwrite, &QCheckBox::clicked, this, &CProfileDlg::OnToggleOverwrite);
  connect(form_->right_delete, &QCheckBox::clicked, this, &CProfileDlg::OnToggleDelete);
  connect(form_->right_rename, &QCheckBox::clicked, this, &CProfileDlg::OnToggleRename);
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
  form_->right_write->setChecked(HasRight(FTP_RIGHT_WRITE));
  form_->right_overwrite->setChecked(HasRight(FTP_RIGHT_OVERWRITE));
  form_->right_delete->setChecked(HasRight(FTP_RIGHT_DELETE));
  form_->right_rename->setChecked(HasRight(FTP_RIGHT_RENAME));
}

void CProfileDlg::OnOK() {
  // OK can come while a field still has the focus, so the text is trimmed and cut here once more.
  user_.name = ReadUserName();
  if (!keep_password_) user_.password = MakeVerifier(ReadPassword());
  CDialog::OnOK();
}

bool CProfileDlg::HasRight(uint32_t right) const {
  return (user_.rights & right) != 0;
}

void CProfileDlg::OnToggleWrite() {
  // Flipping the bit matches the box only because OnInitDialog set the box from the same bit. The
  // other rights stay as they are.
  user_.rights ^= FTP_RIGHT_WRITE;
}

void CProfileDlg::OnToggleOverwrite() {
  user_.rights ^= FTP_RIGHT_OVERWRITE;
}

void CProfileDlg::OnToggleDelete() {
  user_.rights ^= FTP_RIGHT_DELETE;
}

void CProfileDlg::OnToggleRename() {
  user_.rights ^= FTP_RIGHT_RENAME;
}

void CProfileDlg::SetKeepPassword(bool keep) {
  keep_password_ = keep;
  form_->password->setPlaceholderText(
      ToQString(keep ? u"unchanged" : Format("up to {} characters", MAX_PASSWORD_LENGTH)));
}

CString CProfileDlg::ReadUserName() {
  // A stored name stays as it is until somebody types into it.
  if (!form_->user_name->isModified()) return ToCString(form_->user_name->text());
  // A client cannot send them: the server takes USER's argument from the first character after
  // them.
  TrimFront(form_->user_name);
  // Cutting after the trim keeps leading blanks from using up the limit. A setText in either step
  // clears isModified, so the next call returns the corrected text as it is.
  return CutText(form_->user_name, MAX_USER_NAME_LENGTH);
}

CString CProfileDlg::ReadPassword() {
  // An untouched field is empty and is not cut, so merely leaving it emits no textChanged and
  // keep_password_ survives.
  return CutText(form_->password, MAX_PASSWORD_LENGTH);
}

}  // namespace harbix
