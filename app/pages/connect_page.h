#pragma once

#include <memory>

#include "app/pages/settings_page.h"

namespace Ui {
class ConnectPage;
}

namespace harbix {

/// The "Network" page: the address that passive replies announce, and MODE Z. What is greyed out
/// keeps its value and is saved with the rest.
class CConnectPg : public CSettingsPage {
 public:
  CConnectPg();
  ~CConnectPg() override;

 private:
  void OnInitDialog() override;
  bool Save() override;
  void ExchangeSettings(Exchange direction);

  void OnFixIp();
  void OnAddressChange();
  void OnDeflate();
  void UpdateControlStates();

  std::unique_ptr<Ui::ConnectPage> form_;
};

}  // namespace harbix
