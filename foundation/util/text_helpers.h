#pragma once

// Trimming, cutting and shortening text. Any thread may call these.

#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// Drops the first `count` characters, or all that there are.
void DropFront(CStringView& text, size_t count);

/// Drops the leading characters that are in `set`, and says where the next such character stands
/// in what is left.
std::optional<size_t> TrimLeftSet(CString& text, CStringView set);

void RemoveWhiteSpace(CString& text);

/// Drops every CR LF pair. A lone CR or LF stays.
CString RemoveLineBreaks(CStringView text);

/// The whole text when `character` does not occur in it.
CString TextAfterLast(CStringView text, char16_t character);

/// Drops leading components until at most `max_length` characters remain, and puts "..." in their
/// place. A text that is short enough comes back as it is.
CString AbbreviatePath(CStringView text, size_t max_length, CStringView separator);

}  // namespace harbix
