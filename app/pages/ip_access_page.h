#pragma once

#include <memory>
#include <vector>

#include "app/pages/settings_page.h"
#include "app/rules/rule_store.h"

namespace Ui {
class IpAccessPage;
}

namespace harbix {

/// The default policy and the addresses that are exceptions to it. The page only stores them; the
/// caller of the sheet puts them into the filter. It rewrites the rules only once one has been
/// added or deleted, or the policy changed what stands in for a missing one, and then writes them
/// as it shows them.
class CIpAccessPg : public CSettingsPage {
 public:
  CIpAccessPg();
  ~CIpAccessPg() override;

 private:
  void OnInitDialog() override;
  bool Save() override;

  void OnPolicy();
  void OnAdd();
  void OnDelete();

  /// The rules as they read under the chosen policy.
  std::vector<RuleText> GetRuleTexts() const;
  void FillRuleList();

  std::unique_ptr<Ui::IpAccessPage> form_;
  std::vector<StoredRule> rules_;  ///< Row i of the list shows rule i.
  bool rules_changed_ = false;     ///< Since they were read or saved.
};

}  // namespace harbix
