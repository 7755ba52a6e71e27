#pragma once

// Taking lines off the front of bytes, of text and of a reader.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/core/bytes.h"
#include "platform/core/text.h"

namespace harbix {

constexpr bool IsLineEndByte(uint8_t byte) {
  return byte == '\0' || byte == '\n' || byte == '\r';
}

/// Takes the first line, read as Latin-1, and all the line ends behind it. What remains moves to
/// the front and `bytes` shrinks to it. Without a line end nothing is taken.
CString TakeLine(MutableBytes& bytes);

/// Takes the text up to and including the first line feed, or all of it, and returns it without
/// the line feed.
CString TakeTextLine(CString& text);

/// Puts one line into the buffer and returns its length, or nothing when it has no line to give.
using LineReader = std::function<std::optional<size_t>(std::span<char16_t> buffer)>;

/// Asks for a line of up to 1023 characters.
std::optional<CString> ReadTextLine(const LineReader& reader);

}  // namespace harbix
