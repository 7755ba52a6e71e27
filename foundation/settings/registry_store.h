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

/// The text with each control character but the tab in the form in which the registry
/// writes it, such as "%00" for a NUL or "%1B" for an escape, so that a line for the owner shows
/// it as the file holds it and sends nothing to a terminal that it would act on.
CString ShowControlCharacters(CStringView text);

/// A value's text as the lines for the owner quote it: in double quotes, shown as above.
CString QuoteValue(CStringView text);

/// Writes every entry, or none and returns false. Other values under the key stay.
bool SaveToRegistry(CStringView subkey, const CPropertySet& set);

}  // namespace harbix
