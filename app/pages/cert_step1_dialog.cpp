/*
 * Collects the file name, pass phrase and validity for the certificate wizard. Each edit copies
 * the form into the members and re-evaluates the OK button from them, and the getters hand those
 * members out. `OnOK` reads the form once more, because the button can be enabled while the
 * validity field is empty.
 */
#include "app/pages/cert_step1_dialog.h"

#include <QRegularExpressionValidator>

#include "foundation/util/input_panel.h"
#include "foundation/util/path.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "ui_cert_step1_dialog.h"

namespace harbix {

CCertStep1Dlg::CCertStep1Dlg(QWidget* parent)
    : CDialog(parent), form_(std::make_unique<Ui::CertStep1Dialog>()) {
  form_->setupUi(this);
  // Lets digits through, but also an empty text, zero and numbers too large for 32 bits; those are
  // dealt with in `ReadFields` and `UpdateNextButton`.
  form_->validity->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
  for (QLineEdit* edit : {form_->name, form_->pass_phrase, form_->validity}) {
    connect(edit, &QLineEdit::textChanged, this, &CCertStep1Dlg::OnFieldChange);
  }
  connect(form_->ok, &QPushButton::clicked, this, &CDialog::accept);
  connect(form_->cancel, &QPushButton::clicked, this, &CDialog::reject);
}

// Defined here, where the form's type is complete, as `unique_ptr` needs it to delete the form.
CCertStep1Dlg::~CCertStep1Dlg() = default;

void CCertStep1Dlg::OnInitDialog() {
  form_->validity->setText(QString::number(days_));
  ShowInputPanel(this, /*word_completion=*/false);
  UpdateNextButton();
}

void CCertStep1Dlg::OnOK() {
  // Fails for an empty field and for 4294967296, which overflows.
  if (!ReadFields()) {
    ShowMessage(u"Please enter a positive integer.");
    form_->validity->setFocus();
    form_->validity->selectAll();
    return;
  }
  os::GetScreen().RequestInputPanel(this, InputPanelWish::ForceDown);
  CDialog::OnOK();
}

// No complaint here: the validity is empty for a moment whenever somebody retypes it.
void CCertStep1Dlg::OnFieldChange() {
  ReadFields();
  UpdateNextButton();
}

bool CCertStep1Dlg::ReadFields() {
  name_ = ToCString(form_->name->text());
  pass_phrase_ = ToCString(form_->pass_phrase->text());

  bool is_number = false;
  const uint32_t days = form_->validity->text().toUInt(&is_number);
  // Deleting "365" digit by digit leaves `days_` at 3, since the empty text no longer changes it.
  // Zero is a number and is stored, which then disables the button.
  if (is_number) days_ = days;
  return is_number;
}

void CCertStep1Dlg::UpdateNextButton() {
  form_->ok->setEnabled(!name_.empty() && IsValidPath(name_) && !pass_phrase_.empty() &&
                        days_ != 0);
}

}  // namespace harbix
