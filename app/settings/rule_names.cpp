/*
 * Builds the registry path of the rules' key and turns value names back into a rule's number and
 * half. ParseRuleValueName tries the two prefixes in turn and leaves the strict check of the
 * digits to GetRuleNumber.
 */
#include "app/settings/rule_names.h"

#include <algorithm>

#include "foundation/settings/registry_store.h"
#include "foundation/util/numbers.h"
#include "platform/core/text.h"

namespace harbix {
namespace {

constexpr size_t RULE_NUMBER_DIGITS = 4;
constexpr CStringView ADDRESS_PREFIX = u"Ip";
constexpr CStringView MASK_PREFIX = u"Mask";

std::optional<size_t> GetRuleNumber(CStringView name, CStringView prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  const CStringView digits = name.substr(prefix.size());
  // Exactly four digits, so that each number has one spelling: "Mask0012" gives 12, while "Ip12"
  // and "Ip00012" are refused.
  if (digits.size() != RULE_NUMBER_DIGITS || !std::ranges::all_of(digits, IsDigit)) {
    return std::nullopt;
  }
  return static_cast<size_t>(ParseDecimal64(digits).value_or(0));
}

}  // namespace

CString GetRulesSubkey() {
  return CString(SETTINGS_SUBKEY) + u"\\NetRules";
}

CString GetRulesRegistryPath() {
  return GetRegistryPath(GetRulesSubkey());
}

std::optional<RuleValueName> ParseRuleValueName(CStringView name) {
  if (const std::optional<size_t> number = GetRuleNumber(name, ADDRESS_PREFIX)) {
    return RuleValueName{*number, false};
  }
  if (const std::optional<size_t> number = GetRuleNumber(name, MASK_PREFIX)) {
    return RuleValueName{*number, true};
  }
  return std::nullopt;
}

}  // namespace harbix
