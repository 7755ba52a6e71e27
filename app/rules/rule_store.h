#pragma once

// The address rules between runs: pairs of texts in the registry key "NetRules" below the
// settings, counted by the setting "NetRuleCount". User-interface thread only.

#include <optional>
#include <vector>

#include "app/settings/rule_names.h"
#include "platform/core/text.h"

namespace harbix {

/// How many rules the settings sheet lets the user enter.
constexpr size_t MAX_IP_RULES = 128;

/// A rule's texts, which need not be addresses: the filter passes over those that are not.
struct RuleText {
  CString address;
  CString mask;

  bool operator==(const RuleText&) const = default;
};

/// What the registry has of a rule that the count announces.
struct StoredRule {
  std::optional<CString> address;
  std::optional<CString> mask;
};

/// Fills a rule's gaps in such a way that they let nobody in. That depends on the policy: under
/// Accept a matching rule refuses a client, under Deny it admits one.
RuleText CompleteRule(const StoredRule& rule, bool accept_policy);

/// How many rules "NetRuleCount" announces, within what four digits can number.
size_t GetRuleCount();

/// One entry for each announced rule. Nothing when the key cannot be read.
std::optional<std::vector<StoredRule>> LoadRuleMap();

/// Replaces the stored rules and saves the settings with the new count. On failure the old rules
/// and the old count stay.
[[nodiscard]] bool SaveIpRules(const std::vector<RuleText>& rules);

/// Removes the key with everything below it.
bool DeleteRulesKey();

/// Puts the stored rules and the policy into the address filter.
void ReloadIpRules();

}  // namespace harbix
