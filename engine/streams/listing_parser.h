#pragma once

// Takes the lines of a directory listing apart, in the four forms that servers use. Each function
// gives nothing for a line that it cannot read. Any thread may call these.

#include <cstdint>
#include <optional>

#include "platform/core/clock.h"
#include "platform/core/text.h"

namespace harbix {

enum class ListingKind : uint8_t { File = 1, Directory = 2, Link = 4 };

struct ListingEntry {
  ListingKind kind = ListingKind::File;
  CString name;         ///< At most 260 characters; a link's comes without its target.
  CString permissions;  ///< As in "-rwxr-xr-x".
  int64_t size = 0;     ///< 0 when the line holds no number for it.
  CTime modified;
  bool has_date = false;

  bool operator==(const ListingEntry&) const = default;
};

/// Tells the form from the line's first characters.
std::optional<ListingEntry> ParseListingLine(CStringView line);

/// "+m1046854020,s1234,<TAB>name"
std::optional<ListingEntry> ParseEplfLine(CStringView line);

/// "03-05-03  09:07AM  1234 name", with "<DIR>" in place of a directory's size.
std::optional<ListingEntry> ParseDosLine(CStringView line);

/// "- [RWCEAFMS] owner 1234 Mar 05 09:07 name"
std::optional<ListingEntry> ParseBracketLine(CStringView line);

/// "-rw-r--r-- 1 owner group 1234 Mar 05 09:07 name" has a `field_count` of 9. With 8 the group is
/// missing; with fewer, the link count and the owner too.
std::optional<ListingEntry> ParseUnixLine(CStringView line, size_t field_count);

}  // namespace harbix
