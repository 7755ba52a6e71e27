#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/core/text.h"

namespace harbix {

/// Two lower-case digits for each byte.
CString ToHex(Bytes bytes);

/// Nothing unless the text is pairs of hexadecimal digits, of either case.
std::optional<std::vector<uint8_t>> FromHex(CStringView text);

}  // namespace harbix
