#pragma once

// Two text forms of a `CPropertySet`, one entry to a line. Files are UTF-16, little-endian, without
// a byte-order mark. Neither form escapes anything, so a line break, a "=" in a key or the XML
// form's own end tags do not read back as written. Loading adds to the set.

#include "foundation/settings/property_set.h"
#include "foundation/util/file_ex.h"

namespace harbix {

/// Lines of key=value. False when the file cannot be opened; a later failure throws
/// `CFileException`. Lines without a key are skipped.
bool LoadFromTextFile(CStringView path, CPropertySet& set);
bool SaveToTextFile(CStringView path, const CPropertySet& set);

/// Writes the same lines and leaves the file open.
void SaveToOpenFile(CFileEx& file, const CPropertySet& set);

/// A declaration, then a `<property>` element for each entry. The readers go by position and are no
/// XML parsers. These never throw: every failure gives false, or nothing.
bool LoadFromXmlString(CPropertySet& set, CStringView text);
std::optional<CString> SaveToXmlString(const CPropertySet& set);
bool LoadFromXmlFile(CStringView path, CPropertySet& set);
bool SaveToXmlFile(CStringView path, const CPropertySet& set);

}  // namespace harbix
