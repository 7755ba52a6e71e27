#pragma once

// Where the registry holds the address rules: a key of their own below the settings, and a value
// for each half of a rule, named "Ip" or "Mask" and the rule's number in four digits. A map of a
// rule's texts uses the same names.

#include <optional>

#include "platform/core/format.h"

namespace harbix {

/// The rules' key below the applications' key, and its whole path.
CString GetRulesSubkey();
CString GetRulesRegistryPath();

inline CString GetRuleAddressName(size_t index) {
  return Format("Ip{:04}", index);
}

inline CString GetRuleMaskName(size_t index) {
  return Format("Mask{:04}", index);
}

/// The half of a rule that a value's name stands for.
struct RuleValueName {
  size_t number = 0;
  bool mask = false;
};

/// Nothing for a name that is no rule's, such as "ip0000" or "Ip12".
std::optional<RuleValueName> ParseRuleValueName(CStringView name);

}  // namespace harbix
