#pragma once

// Keeps a `CPropertySet` in the registry, one text value to an entry.

#include <functional>

#include "foundation/settings/property_set.h"

namespace harbix {

/// The subkey of the server's own settings.
inline constexpr CStringView SETTINGS_SUBKEY = u"KVO\\Tarvel FTP\\Settings";

/// The registry key that a subkey stands for: it lies below "\SOFTWARE\Apps".
CString GetRegistryPath(CStringView subkey);

/// Lays the key's values over `set`, whatever their length, or only those whose names are
/// `wanted`; a value given twice counts with its last text. False when the key is missing. False
/// too, with `set` unchanged, when the registry cannot be read or understood; `problem` then says
/// why.
bool LoadFromRegistry(CStringView subkey, CPropertySet& set, CString* problem = nullptr,
                      const std::function<bool(CStringView name)>& wanted = {});

/// Writes every entry, or none and returns false. Other values under the key stay.
bool SaveToRegistry(CStringView subkey, const CPropertySet& set);

}  // namespace harbix
