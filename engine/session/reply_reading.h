#pragma once

// Replies as a client reads them. The server itself has no use for these.

#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// The three digits that a reply line starts with; something must follow them.
std::optional<int> ParseReplyCode(CStringView line);

/// The last line of `text` that is not empty, without its end.
CStringView GetLastLine(CStringView text);

}  // namespace harbix
