/*
 * Edits a folder and four numbers as text and corrects what was typed. Leaving a field runs its
 * validator, and Save runs them all again before ExchangeSettings stores the texts. The validators
 * skip a field whose isModified is false; setText clears that flag, so loaded or corrected text is
 * left alone until somebody types again.
 */
#include "app/pages/system_page.h"

#include <algorithm>
#include <limits>

#include "app/settings/app_settings.h"
#include "foundation/util/path.h"
#include "platform/ui/qt_text.h"
#include "ui_system_page.h"

namespace harbix {
namespace {

constexpr int32_t MAX_CONNECTIONS = 64;
constexpr int32_t MAX_PORT = 65534;

bool IsAllDigits(CStringView text) {
  return std::ranges::all_of(text, IsDigit);
}

void ClampNumber(QLineEdit* edit, int32_t lowest, int32_t highest) {
  if (!edit->isModified()) return;
  // Text that ScanInt32 cannot read counts as 0 and is then clamped like a number. With the range
  // 1 to 64, 200 becomes 64 and 0 becomes 1.
  const int32_t number = ScanInt32(ToCString(edit->text())).value_or(0);
  edit->setText(QString::number(std::clamp(number, lowest, highest)));
}

void ValidatePositiveNumber(QLineEdit* edit, CStringView key) {
  if (!edit->isModified()) return;
  // all_of is true for an empty text, so an empty field goes on to ClampNumber and ends as 1. A
  // sign or a letter fails the test: -5 brings the stored value back.
  if (IsAllDigits(ToCString(edit->text()))) {
    ClampNumber(edit, 1, std::numeric_limits<int32_t>::max());
  } else {
    ExchangeSetting(Exchange::ToControls, edit, key);
  }
}

}  // namespace

CSystemPg::CSystemPg() : form_(std::make_unique<Ui::SystemPage>()) {
  form_->setupUi(this);
  const auto watch = [this](QLineEdit* edit, void (CSystemPg::*validate)()) {
    // Unlike textChanged, textEdited is not emitted by setText, so filling the fields does not
    // mark the page as modified.
    connect(edit, &QLineEdit::textEdited, this, &CSystemPg::MarkModified);
    ConnectFocusLost(edit, [this, validate] {
      (this->*validate)();
      SetModified();
    });
  };
  watch(form_->root_folder, &CSystemPg::ValidateRootFolder);
  watch(form_->max_connections, &CSystemPg::ValidateMaxConnections);
  watch(form_->port, &CSystemPg::ValidatePort);
  watch(form_->idle_timeout, &CSystemPg::ValidateIdleTimeout);
  watch(form_->login_attempts, &CSystemPg::ValidateLoginAttempts);
}

CSystemPg::~CSystemPg() = default;

void CSystemPg::OnInitDialog() {
  ExchangeSettings(Exchange::ToControls);
  SetModified(false);
}

bool CSystemPg::Save() {
  // OK or Apply can come while a field still has the focus, before its text has been checked.
  ValidateRootFolder();
  ValidateMaxConnections();
  ValidatePort();
  ValidateIdleTimeout();
  ValidateLoginAttempts();
  ExchangeSettings(Exchange::FromControls);
  return SaveSettings();
}

void CSystemPg::ExchangeSettings(Exchange direction) {
  ExchangeSetting(direction, form_->root_folder, setting::SYS_ROOT_FOLDER);
  ExchangeSetting(direction, form_->max_connections, setting::NET_MAX_CONNECTION);
  ExchangeSetting(direction, form_->port, setting::NET_TCP_PORT);
  ExchangeSetting(direction, form_->idle_timeout, setting::SYS_IDLE_TIMEOUT);
  ExchangeSetting(direction, form_->login_attempts, setting::SYS_LOGIN_ATTEMPTS);
}

void CSystemPg::ValidateRootFolder() {
  if (!form_->root_folder->isModified()) return;
  const CString folder = NormalisePath(ToCString(form_->root_folder->text()));
  // The normalised path is what gets checked, shown and later stored. One that IsValidPath refuses
  // gives way to the stored folder.
  form_->root_folder->setText(
      ToQString(IsValidPath(folder) ? folder : GetStringSetting(setting::SYS_ROOT_FOLDER)));
}

void CSystemPg::ValidateMaxConnections() {
  ClampNumber(form_->max_connections, 1, MAX_CONNECTIONS);
}

void CSystemPg::ValidatePort() {
  // Here 0 is allowed, while the other number fields start at 1.
  ClampNumber(form_->port, 0, MAX_PORT);
}

void CSystemPg::ValidateIdleTimeout() {
  ValidatePositiveNumber(form_->idle_timeout, setting::SYS_IDLE_TIMEOUT);
}

void CSystemPg::ValidateLoginAttempts() {
  ValidatePositiveNumber(form_->login_attempts, setting::SYS_LOGIN_ATTEMPTS);
}

}  // namespace harbix
