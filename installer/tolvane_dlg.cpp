#include "installer/tolvane_dlg.h"

#include "installer/hand_over.h"
#include "installer/license_dlg.h"
#include "installer/resources.h"
#include "platform/ui/message_box.h"
#include "ui_tolvane_dlg.h"

namespace harbix {

CTolvaneDlg::CTolvaneDlg(QWidget* parent) : CDialog(parent) {
  Ui::TolvaneDlg form{};
  form.setupUi(this);
  form.picture->setPixmap(LoadProductPicture());
  connect(form.install, &QPushButton::clicked, this, &CTolvaneDlg::OnInstall);
  connect(form.exit, &QPushButton::clicked, this, &CTolvaneDlg::reject);
}

void CTolvaneDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  setWindowIcon(LoadInstallerIcon());
}

void CTolvaneDlg::OnInstall() {
  if (!CLicenseDlg(this).DoModal()) return;
  if (const auto failure = HandOverPackage()) {
    ShowMessage(*failure);
    return;
  }
  OnOK();
}

}  // namespace harbix
