/*
 * Collects an address and a mask as text and allows OK by checking them whenever either changes.
 * Each change copies both fields into rule_, which therefore holds the typed text even after a
 * cancel; callers should use GetRule only when DoModal returned true.
 */
#include "app/pages/network_id_dialog.h"

#include "foundation/util/input_panel.h"
#include "foundation/util/ipv4.h"
#include "ui_network_id_dialog.h"

namespace harbix {

CNetworkIdDlg::CNetworkIdDlg() : form_(std::make_unique<Ui::NetworkIdDialog>()) {
  form_->setupUi(this);
  connect(form_->address, &QLineEdit::textChanged, this, &CNetworkIdDlg::UpdateOkButton);
  connect(form_->mask, &QLineEdit::textChanged, this, &CNetworkIdDlg::UpdateOkButton);
  connect(form_->ok, &QPushButton::clicked, this, &CDialog::accept);
  connect(form_->cancel, &QPushButton::clicked, this, &CDialog::reject);
}

CNetworkIdDlg::~CNetworkIdDlg() = default;

void CNetworkIdDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowInputPanel(this, /*word_completion=*/false);
  // Sets the button's first state, before anybody has typed.
  UpdateOkButton();
}

bool CNetworkIdDlg::DoDataExchange(Exchange direction) {
  ExchangeValue(direction, form_->address, rule_.address);
  ExchangeValue(direction, form_->mask, rule_.mask);
  return true;
}

void CNetworkIdDlg::UpdateOkButton() {
  DoDataExchange(Exchange::FromControls);
  // Both must pass: a good address with a mask that fails leaves OK off.
  form_->ok->setEnabled(LooksLikeIPv4(rule_.address) && LooksLikeIPv4(rule_.mask));
}

}  // namespace harbix
