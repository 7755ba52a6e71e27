#pragma once

#include <memory>

#include "app/pages/settings_page.h"

namespace Ui {
class MiscPage;
}

namespace harbix {

/// The administrator's address, the welcome file and the power-save scheme, all taken as entered.
/// The form lists the schemes in the order of their stored values. A stored value that the list
/// does not have, shown as the first scheme or as none, is kept until a scheme is chosen.
class CMiscPg : public CSettingsPage {
 public:
  CMiscPg();
  ~CMiscPg() override;

 private:
  void OnInitDialog() override;
  bool Save() override;
  void ExchangeTexts(Exchange direction);

  std::unique_ptr<Ui::MiscPage> form_;
  int shown_scheme_ = 0;  ///< The list's choice for the stored scheme.
};

}  // namespace harbix
