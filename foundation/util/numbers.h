#pragma once

// Numbers to and from text. Any thread may call these.

#include <cstdint>
#include <optional>

#include "platform/core/text.h"

namespace harbix {

/// Accepts decimal digits and nothing else: no sign, no blank, no value beyond the type.
std::optional<int64_t> ParseDecimal64(CStringView text);

/// The number that all the digits of the text make together; 0 when it has none.
int32_t ExtractNumber(CStringView text);

/// Puts a comma between groups, counting from the right. A `group_size` of 0 adds none.
CString GroupDigits(CStringView text, size_t group_size);
CString GroupThousands(CStringView text);

/// Mebibytes without a unit: "1,234.57" with the fraction, "1,234" without.
CString FormatMegabytes(uint64_t bytes, bool with_fraction);

/// One more than the number of whole kibibytes, without a unit.
CString FormatKilobytes(uint64_t bytes);

/// With units "1023B", "1.00K" or "1.00M". Without, `FormatKilobytes` below a mebibyte and whole
/// mebibytes from there on.
CString FormatByteCount(uint64_t bytes, bool with_units);

}  // namespace harbix
