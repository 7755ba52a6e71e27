#pragma once

#include "foundation/settings/property_set.h"

namespace harbix {

inline constexpr CStringView DEFAULT_ADMIN_EMAIL = u"admin@example.com";

/// Sets every setting of the engine to its default, replacing what is there. The keys that only
/// the application knows are left alone.
void WriteDefaultSettings(CPropertySet& settings);

}  // namespace harbix
