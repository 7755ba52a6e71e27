/*
 * Moves the address rules between the registry and the address filter. The stored count, not the
 * values present, decides how many rules there are, and a gap stays an empty optional until
 * CompleteRule fills it by the policy. Saving replaces the key first and then writes the settings
 * with the new count, so a failure in the second step has to undo the first.
 */
#include "app/rules/rule_store.h"

#include <algorithm>
#include <unordered_set>

#include "app/settings/app_settings.h"
#include "app/settings/rule_names.h"
#include "engine/access/address_filter.h"
#include "foundation/settings/registry_store.h"
#include "platform/core/registry.h"

namespace harbix {
namespace {

constexpr CStringView ZERO_ADDRESS = u"0.0.0.0";
constexpr CStringView SINGLE_HOST_MASK = u"255.255.255.255";

/// As many as four digits can number. It keeps a mistyped count from exhausting the memory.
constexpr int32_t MAX_STORED_RULES = 10'000;

RegistryValues ToRegistryValues(const std::vector<RuleText>& rules) {
  RegistryValues values;
  for (size_t i = 0; i < rules.size(); ++i) {
    values.push_back({GetRuleAddressName(i), rules[i].address});
    values.push_back({GetRuleMaskName(i), rules[i].mask});
  }
  return values;
}

}  // namespace

size_t GetRuleCount() {
  // A count of 10001 becomes 10000 and -5 becomes 0, so the result can size a vector.
  return std::clamp(GetIntSetting(setting::NET_RULE_COUNT), 0, MAX_STORED_RULES);
}

RuleText CompleteRule(const StoredRule& rule, bool accept_policy) {
  const CString zero(ZERO_ADDRESS);
  if (!accept_policy && !(rule.address && rule.mask)) return {zero, CString(SINGLE_HOST_MASK)};
  return {rule.address.value_or(zero), rule.mask.value_or(zero)};
}

std::optional<std::vector<StoredRule>> LoadRuleMap() {
  std::vector<StoredRule> rules(GetRuleCount());
  // The map takes only the names that are looked up, however many others the key holds.
  std::unordered_set<CString> names;
  for (size_t i = 0; i < rules.size(); ++i) {
    names.insert(GetRuleAddressName(i));
    names.insert(GetRuleMaskName(i));
  }
  CPropertySet map;
  const auto is_rule = [&names](CStringView name) { return names.contains(CString(name)); };
  if (!LoadFromRegistry(GetRulesSubkey(), map, nullptr, is_rule)) return std::nullopt;

  for (size_t i = 0; i < rules.size(); ++i) {
    rules[i] = {map.GetString(GetRuleAddressName(i)), map.GetString(GetRuleMaskName(i))};
  }
  return rules;
}

bool SaveIpRules(const std::vector<RuleText>& rules) {
  const std::optional<RegistryValues> old_rules = os::ReadRegistryKey(GetRulesRegistryPath());
  // Kept as text, so that a rollback restores even a count that GetRuleCount would clamp.
  const CString old_count = GetStringSetting(setting::NET_RULE_COUNT);
  if (!os::ReplaceRegistryKey(GetRulesRegistryPath(), ToRegistryValues(rules))) return false;

  SetIntSetting(setting::NET_RULE_COUNT, static_cast<int32_t>(rules.size()));
  if (SaveSettings()) return true;

  // The stored count and policy are still the old ones, and only make sense with the old rules.
  SetStringSetting(setting::NET_RULE_COUNT, old_count);
  if (old_rules) {
    os::ReplaceRegistryKey(GetRulesRegistryPath(), *old_rules);
  } else {
    DeleteRulesKey();
  }
  return false;
}

bool DeleteRulesKey() {
  return os::DeleteRegistryKey(GetRulesRegistryPath());
}

void ReloadIpRules() {
  const bool accept = GetBoolSetting(setting::NET_POLICY);
  ClearIpRules();
  // A key that cannot be read counts as one full of gaps: with a count of 3, three blank rules are
  // completed and added.
  for (const StoredRule& stored : LoadRuleMap().value_or(std::vector<StoredRule>(GetRuleCount()))) {
    const RuleText rule = CompleteRule(stored, accept);
    AddIpRule(rule.address, rule.mask);
  }
  SetIpPolicy(accept);
}

}  // namespace harbix
