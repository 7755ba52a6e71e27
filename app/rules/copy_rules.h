#pragma once

#include "foundation/settings/property_set.h"

namespace harbix {

/// Copies address rules from one map to another, up to the first that is incomplete and at most
/// 256. Returns their number. The server itself has no need of this.
size_t CopyRules(CPropertySet& destination, const CPropertySet& source);

}  // namespace harbix
