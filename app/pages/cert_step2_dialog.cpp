#include "app/pages/cert_step2_dialog.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QTimer>

#include "app/certificates/self_signed.h"
#include "foundation/util/input_panel.h"
#include "platform/core/format.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "ui_cert_step2_dialog.h"

namespace harbix {
namespace {

using Form = Ui_CertStep2Dialog;

constexpr int32_t SERIAL_NUMBER = 0;

/// Keeps the windows painted while the key is made, but lets no click or key through meanwhile.
void KeepPainted() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

struct CCertStep2Dlg::Field {
  QLineEdit* Form::*edit;
  std::string CertSubject::*text;
  bool (*is_valid)(std::string_view text);
  CStringView name;
  size_t width = MAX_SUBJECT_TEXT;
};

std::span<const CCertStep2Dlg::Field> CCertStep2Dlg::GetFields() {
  static constexpr Field FIELDS[] = {
      {&Form::organization, &CertSubject::organization, IsValidOrganization, u"Organization name"},
      {&Form::organizational_unit, &CertSubject::organizational_unit, IsValidOrganizationalUnit,
       u"Organization unit"},
      {&Form::common_name, &CertSubject::common_name, IsValidCommonName, u"Common name"},
      {&Form::email_address, &CertSubject::email_address, IsValidEmailAddress, u"Email address"},
      {&Form::state_or_province, &CertSubject::state_or_province, IsValidStateOrProvince, u"State"},
      {&Form::locality, &CertSubject::locality, IsValidLocality, u"City"},
      {&Form::country, &CertSubject::country, IsValidCountry, u"Country code", MAX_COUNTRY_TEXT},
  };
  return FIELDS;
}

CCertStep2Dlg::CCertStep2Dlg(CertificateOrder order, QWidget* parent)
    : CDialog(parent), form_(std::make_unique<Ui::CertStep2Dialog>()), order_(std::move(order)) {
  form_->setupUi(this);
  for (const Field& field : GetFields()) {
    QLineEdit* edit = (*form_).*field.edit;
    connect(edit, &QLineEdit::textChanged, this, &CCertStep2Dlg::ReadSubject);
    ConnectFocusLost(edit, [this, &field] { OnFieldLeft(field); });
  }
  connect(form_->ok, &QPushButton::clicked, this, &CDialog::accept);

  // A click on Cancel leaves the focus where it is, so that a bad field does not stand in the way.
  form_->cancel->setFocusPolicy(Qt::TabFocus);
  connect(form_->cancel, &QPushButton::clicked, this, &CDialog::reject);
}

CCertStep2Dlg::~CCertStep2Dlg() = default;

void CCertStep2Dlg::OnInitDialog() {
  ShowInputPanel(this, /*word_completion=*/true);
  InitCertSubject(subject_);
  ReadSubject();
}

void CCertStep2Dlg::OnOK() {
  // Enter gets here without leaving the field, and an overlong text must not be cut unnoticed.
  for (const Field& field : GetFields()) {
    if (!ValidateField(field)) return;
  }
  os::GetScreen().RequestInputPanel(this, InputPanelWish::ForceDown);
  setCursor(Qt::WaitCursor);
  created_ = CreateSelfSignedCertificate(order_.certificate_path, order_.key_path,
                                         order_.pass_phrase, subject_, SERIAL_NUMBER,
                                         DEFAULT_KEY_BITS, order_.days, KeepPainted);
  unsetCursor();
  CDialog::OnOK();
}

void CCertStep2Dlg::OnFieldLeft(const Field& field) {
  if (complaining_) return;  // It is we who are moving the focus.

  // The focus is still on its way; it can only be called back once it has arrived.
  QTimer::singleShot(0, this, [this, &field] {
    if (isVisible() && !complaining_) ValidateField(field);
  });
}

bool CCertStep2Dlg::ValidateField(const Field& field) {
  if (field.is_valid(GetText(field))) return true;

  const QScopedValueRollback complaint(complaining_, true);
  ((*form_).*field.edit)->setFocus();
  ShowMessage(Format("{} is invalid. This field has a maximum length of {} characters. It cannot "
                     "contain only spaces and periods, or any of the following characters: {}",
                     field.name, field.width, SUBJECT_FORBIDDEN_CHARACTERS),
              MessageIcon::Stop);
  return false;
}

std::string CCertStep2Dlg::GetText(const Field& field) const {
  return ToCodePage(ToCString(((*form_).*field.edit)->text()));
}

void CCertStep2Dlg::ReadSubject() {
  for (const Field& field : GetFields()) {
    subject_.*field.text = CutSubjectText(GetText(field), field.width);
  }
  form_->ok->setEnabled(IsValidSubject(subject_));
}

}  // namespace harbix
