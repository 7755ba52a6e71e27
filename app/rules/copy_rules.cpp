/*
 * Copies numbered address and mask pairs between property sets, stopping at the first gap.
 */
#include "app/rules/copy_rules.h"

#include "app/settings/rule_names.h"

namespace harbix {

size_t CopyRules(CPropertySet& destination, const CPropertySet& source) {
  constexpr size_t MAX_COPIED_RULES = 256;
  for (size_t i = 0; i < MAX_COPIED_RULES; ++i) {
    const std::optional<CString> address = source.GetString(GetRuleAddressName(i));
    const std::optional<CString> mask = source.GetString(GetRuleMaskName(i));
    // Checked before either write, so that half a rule never reaches the destination.
    if (!address || !mask) return i;
    destination.SetString(GetRuleAddressName(i), *address);
    destination.SetString(GetRuleMaskName(i), *mask);
  }
  return MAX_COPIED_RULES;
}

}  // namespace harbix
