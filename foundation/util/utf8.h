#pragma once

// Conversion between UTF-8 and UTF-16 into buffers of a fixed size. Any thread may call these.

#include <span>
#include <string_view>

#include "platform/core/bytes.h"
#include "platform/core/text.h"

namespace harbix {

enum class ConversionStatus {
  Malformed = -1,  ///< The input goes on with something that is no character.
  Truncated = 0,   ///< The input ends in the middle of a character.
  Done = 1,        ///< The input is used up, or the output has no room for the next character.
};

/// The counts cover whole characters only, whatever the status.
struct ConversionResult {
  ConversionStatus status = ConversionStatus::Done;
  size_t consumed = 0;
  size_t produced = 0;

  bool operator==(const ConversionResult&) const = default;
};

/// Strict: these stop at bad input and never skip or replace it.
ConversionResult Utf8ToUtf16(Bytes input, std::span<char16_t> output);
ConversionResult Utf16ToUtf8(CStringView input, MutableBytes output);

/// Lenient, as the code page is, and all or nothing: these return how much they wrote, or 0 when
/// the result does not fit. The first appends a NUL and counts it.
size_t ConvertUtf8ToWide(std::string_view text, std::span<char16_t> output);
size_t ConvertWideToUtf8(CStringView text, std::span<char> output);

}  // namespace harbix
