#include "app/pages/misc_page.h"

#include <algorithm>

#include "app/settings/app_settings.h"
#include "ui_misc_page.h"

namespace harbix {

CMiscPg::CMiscPg() : form_(std::make_unique<Ui::MiscPage>()) {
  form_->setupUi(this);
  connect(form_->admin_email, &QLineEdit::textEdited, this, &CMiscPg::MarkModified);
  connect(form_->welcome_file, &QLineEdit::textEdited, this, &CMiscPg::MarkModified);
  connect(form_->power_scheme, &QComboBox::currentIndexChanged, this, &CMiscPg::MarkModified);
}

CMiscPg::~CMiscPg() = default;

void CMiscPg::OnInitDialog() {
  ExchangeTexts(Exchange::ToControls);
  // A value beyond the list selects nothing.
  form_->power_scheme->setCurrentIndex(std::max(GetIntSetting(setting::POWER_SAVE_OPT), 0));
  shown_scheme_ = form_->power_scheme->currentIndex();
  SetModified(false);
}

bool CMiscPg::Save() {
  ExchangeTexts(Exchange::FromControls);
  // Unless somebody chose another, the stored scheme stays as written, even one that the list
  // does not have.
  if (form_->power_scheme->currentIndex() != shown_scheme_) {
    SetIntSetting(setting::POWER_SAVE_OPT, std::max(form_->power_scheme->currentIndex(), 0));
  }
  if (!SaveSettings()) return false;
  shown_scheme_ = form_->power_scheme->currentIndex();
  return true;
}

void CMiscPg::ExchangeTexts(Exchange direction) {
  ExchangeSetting(direction, form_->admin_email, setting::SYS_ADMIN_EMAIL);
  ExchangeSetting(direction, form_->welcome_file, setting::SYS_WELCOME_MSG);
}

}  // namespace harbix
