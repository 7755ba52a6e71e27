#pragma once

#include <memory>

#include "app/pages/settings_page.h"

namespace Ui {
class SystemPage;
}

namespace harbix {

/// The shared folder, the port and the limits. A field that is typed into and left with a bad value
/// is put right without a word: a number moves into its range, anything else returns to the stored
/// value. A field that nobody typed into keeps the stored text, whatever it is.
class CSystemPg : public CSettingsPage {
 public:
  CSystemPg();
  ~CSystemPg() override;

 private:
  void OnInitDialog() override;
  bool Save() override;
  void ExchangeSettings(Exchange direction);

  void ValidateRootFolder();
  void ValidateMaxConnections();
  void ValidatePort();
  void ValidateIdleTimeout();
  void ValidateLoginAttempts();

  std::unique_ptr<Ui::SystemPage> form_;
};

}  // namespace harbix
