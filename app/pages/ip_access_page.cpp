/*
 * Edits a two-way policy and a list of address and mask pairs. rules_ holds the pairs as stored,
 * perhaps with parts missing, and GetRuleTexts completes them for the chosen policy, both for
 * display and for saving. The handlers keep rules_ and the list in step, and rules_changed_ tells
 * Save whether to rewrite the rules or only the settings.
 */
#include "app/pages/ip_access_page.h"

#include <algorithm>

#include <QHeaderView>

#include "app/pages/list_rows.h"
#include "app/pages/network_id_dialog.h"
#include "app/settings/app_settings.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "ui_ip_access_page.h"

namespace harbix {

CIpAccessPg::CIpAccessPg() : form_(std::make_unique<Ui::IpAccessPage>()) {
  form_->setupUi(this);
  form_->rule_list->header()->setSectionResizeMode(QHeaderView::Stretch);
  connect(form_->accept, &QRadioButton::toggled, this, &CIpAccessPg::OnPolicy);
  connect(form_->add_rule, &QPushButton::clicked, this, &CIpAccessPg::OnAdd);
  connect(form_->delete_rule, &QPushButton::clicked, this, &CIpAccessPg::OnDelete);
}

CIpAccessPg::~CIpAccessPg() = default;

void CIpAccessPg::OnInitDialog() {
  QRadioButton* policy = GetBoolSetting(setting::NET_POLICY) ? form_->accept : form_->deny;
  // Checking the button can run OnPolicy, so this comes before the rules are loaded: while rules_
  // is still empty, no missing part is found and rules_changed_ stays false.
  policy->setChecked(true);
  if (form_->accept->hasFocus()) policy->setFocus();
  rules_ = LoadRuleMap().value_or(std::vector<StoredRule>());
  FillRuleList();
  SetModified(false);
}

bool CIpAccessPg::Save() {
  ExchangeSetting(Exchange::FromControls, form_->accept, setting::NET_POLICY);
  // Rules that nobody added or deleted stay as written, as does their count.
  if (!rules_changed_) return SaveSettings();
  if (!SaveIpRules(GetRuleTexts())) return false;
  // Cleared only after a successful write, so that the next Save tries a failed one again.
  rules_changed_ = false;
  return true;
}

void CIpAccessPg::OnPolicy() {
  // What stands in for a missing rule depends on the policy, and is stored anew with it.
  const auto is_missing = [](const StoredRule& rule) { return !(rule.address && rule.mask); };
  if (std::ranges::any_of(rules_, is_missing)) rules_changed_ = true;
  FillRuleList();
  SetModified();
}

void CIpAccessPg::OnAdd() {
  // Checked before the dialog opens, so that nobody types a rule that cannot be kept.
  if (rules_.size() >= MAX_IP_RULES) {
    ShowMessage(u"You have reached the maximum number of rules.", MessageIcon::Stop);
    return;
  }
  CNetworkIdDlg dialog;
  if (!dialog.DoModal()) return;
  rules_.push_back({dialog.GetRule().address, dialog.GetRule().mask});
  rules_changed_ = true;
  FillRuleList();
  form_->rule_list->scrollToBottom();
  SetModified();
}

void CIpAccessPg::OnDelete() {
  const std::optional<int> row = GetSelectedRow(form_->rule_list);
  if (!row) return;
  rules_.erase(rules_.begin() + *row);
  rules_changed_ = true;
  // takeTopLevelItem hands over the item, so it is deleted here. Removing the same row from both
  // sides keeps row i on rule i.
  delete form_->rule_list->takeTopLevelItem(*row);
  // With nothing selected, GetSelectedRow finds no row, so a second click does not delete the
  // neighbour.
  form_->rule_list->clearSelection();
  SetModified();
}

std::vector<RuleText> CIpAccessPg::GetRuleTexts() const {
  std::vector<RuleText> texts;
  for (const StoredRule& stored : rules_) {
    texts.push_back(CompleteRule(stored, form_->accept->isChecked()));
  }
  return texts;
}

void CIpAccessPg::FillRuleList() {
  form_->rule_list->clear();
  for (const auto& [address, mask] : GetRuleTexts()) {
    form_->rule_list->addTopLevelItem(new QTreeWidgetItem({ToQString(address), ToQString(mask)}));
  }
}

}  // namespace harbix
