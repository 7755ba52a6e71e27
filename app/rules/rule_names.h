#pragma once

// The names under which a map, or the registry, holds the two halves of an address rule.

#include "platform/core/format.h"

namespace harbix {

inline CString GetRuleAddressName(size_t index) {
  return Format("Ip{:04}", index);
}

inline CString GetRuleMaskName(size_t index) {
  return Format("Mask{:04}", index);
}

}  // namespace harbix
