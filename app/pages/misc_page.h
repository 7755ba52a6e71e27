#pragma once

#include <memory>

#include "app/pages/settings_page.h"

namespace Ui {
class MiscPage;
}

namespace harbix {

/// The administrator's address, the welcome file and the power-save scheme, all taken as entered.
/// The form lists the schemes in the order of their stored values.
class CMiscPg : public CSettingsPage {
 public:
  CMiscPg();
  ~CMiscPg() override;

 private:
  void OnInitDialog() override;
  bool Save() override;
  void ExchangeTexts(Exchange direction);

  std::unique_ptr<Ui::MiscPage> form_;
};

}  // namespace harbix
