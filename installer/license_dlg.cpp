#include "installer/license_dlg.h"

#include "installer/resources.h"
#include "ui_license_dlg.h"

namespace harbix {

CLicenseDlg::CLicenseDlg(QWidget* parent) : CDialog(parent) {
  Ui::LicenseDlg form{};
  form.setupUi(this);
  agreement_ = form.agreement;
  connect(form.accept, &QPushButton::clicked, this, &CLicenseDlg::accept);
  connect(form.decline, &QPushButton::clicked, this, &CLicenseDlg::reject);
}

void CLicenseDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  agreement_->setPlainText(LoadAgreementText());
}

}  // namespace harbix
