/*
 * Carries network and compression settings between the store and a form. ExchangeSettings is the
 * one list for both directions: OnInitDialog runs it to fill the controls, and Save runs it to
 * read them back before SaveSettings. In between, the handlers mark the page as modified and grey
 * out what the two check boxes switch off.
 */
#include "app/pages/connect_page.h"

#include "app/settings/app_settings.h"
#include "ui_connect_page.h"

namespace harbix {

CConnectPg::CConnectPg() : form_(std::make_unique<Ui::ConnectPage>()) {
  form_->setupUi(this);
  connect(form_->fix_ip, &QCheckBox::clicked, this, &CConnectPg::OnFixIp);
  connect(form_->fixed_address, &QLineEdit::textChanged, this, &CConnectPg::OnAddressChange);
  connect(form_->deflate, &QCheckBox::clicked, this, &CConnectPg::OnDeflate);
}

// Defined here because the header only declares the form's class, and unique_ptr needs the
// complete type to delete it.
CConnectPg::~CConnectPg() = default;

void CConnectPg::OnInitDialog() {
  ExchangeSettings(Exchange::ToControls);
  // Setting a check box from code does not emit clicked, so the greying is worked out here.
  UpdateControlStates();
  // Comes last, because filling fixed_address emits textChanged, which marks the page as modified.
  SetModified(false);
}

bool CConnectPg::Save() {
  ExchangeSettings(Exchange::FromControls);
  return SaveSettings();
}

void CConnectPg::ExchangeSettings(Exchange direction) {
  ExchangeSetting(direction, form_->fix_ip, setting::NET_FIX_IP_STATE);
  ExchangeSetting(direction, form_->fixed_address, setting::NET_FIX_IP_ADDRESS);
  ExchangeSetting(direction, form_->deflate, setting::SYS_DEFLATE_STATE);
  ExchangeSetting(direction, form_->compression_level, setting::SYS_DEFL_COMPR_LEVEL);
  ExchangeSetting(direction, form_->memory_level, setting::SYS_DEFL_MEM_LEVEL);
  ExchangeSetting(direction, form_->window_size, setting::SYS_DEFL_WINDOW_SIZE);
}

void CConnectPg::OnFixIp() {
  UpdateControlStates();
  SetModified();
}

void CConnectPg::OnAddressChange() {
  SetModified();
}

void CConnectPg::OnDeflate() {
  SetModified();
  UpdateControlStates();
}

void CConnectPg::UpdateControlStates() {
  form_->fixed_address_label->setEnabled(form_->fix_ip->isChecked());
  form_->fixed_address->setEnabled(form_->fix_ip->isChecked());
  form_->deflate_options->setEnabled(form_->deflate->isChecked());
}

}  // namespace harbix
