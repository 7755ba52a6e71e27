#pragma once

#include <memory>

#include "app/rules/rule_store.h"
#include "platform/ui/dialog.h"

namespace Ui {
class NetworkIdDialog;
}

namespace harbix {

/// Asks for the address and mask of a new rule. OK is offered once both look like addresses.
class CNetworkIdDlg : public CDialog {
 public:
  CNetworkIdDlg();
  ~CNetworkIdDlg() override;

  const RuleText& GetRule() const { return rule_; }

 private:
  void OnInitDialog() override;
  bool DoDataExchange(Exchange direction) override;
  void UpdateOkButton();

  std::unique_ptr<Ui::NetworkIdDialog> form_;
  RuleText rule_;
};

}  // namespace harbix
