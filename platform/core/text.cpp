#include "platform/core/text.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace harbix {
namespace {

constexpr char32_t HIGH_SURROGATES = 0xD800;
constexpr char32_t LOW_SURROGATES = 0xDC00;
constexpr char32_t SURROGATES_END = 0xE000;
constexpr char32_t SUPPLEMENTARY_PLANES = 0x10000;
constexpr char32_t LAST_CODE_POINT = 0x10FFFF;
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

bool IsSurrogate(char32_t c) {
  return c >= HIGH_SURROGATES && c < SURROGATES_END;
}

bool IsLowSurrogate(char32_t c) {
  return c >= LOW_SURROGATES && c < SURROGATES_END;
}

bool IsStrayByte(char32_t c) {
  return c >= LOW_SURROGATES + 0x80 && c <= LOW_SURROGATES + 0xFF;
}

size_t EncodedLength(char32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  return c < SUPPLEMENTARY_PLANES ? 3 : 4;
}

/// The code point of the multi-byte sequence at the front, if that is one in its shortest form.
std::optional<char32_t> DecodeSequence(std::string_view bytes) {
  const auto lead = static_cast<uint8_t>(bytes.front());
  const auto length = static_cast<size_t>(std::countl_one(lead));
  if (length < 2 || length > 4 || length > bytes.size()) return std::nullopt;

  char32_t c = lead & (0x7FU >> length);
  for (const char trail : bytes.substr(1, length - 1)) {
    if ((trail & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (trail & 0x3F);
  }
  if (EncodedLength(c) != length || IsSurrogate(c) || c > LAST_CODE_POINT) return std::nullopt;
  return c;
}

void AppendUtf16(CString& text, char32_t c) {
  if (c < SUPPLEMENTARY_PLANES) {
    text += static_cast<char16_t>(c);
    return;
  }
  c -= SUPPLEMENTARY_PLANES;
  text += static_cast<char16_t>(HIGH_SURROGATES + (c >> 10));
  text += static_cast<char16_t>(LOW_SURROGATES + (c & 0x3FF));
}

void AppendSequence(std::string& bytes, char32_t c) {
  const size_t length = EncodedLength(c);
  size_t shift = 6 * (length - 1);
  bytes += static_cast<char>(0xFF00U >> length | c >> shift);
  while (shift > 0) {
    shift -= 6;
    bytes += static_cast<char>(0x80 | (c >> shift & 0x3F));
  }
}

char16_t UpperOf(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

char16_t LowerOf(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

CString FromCodePage(std::string_view bytes) {
  CString text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto byte = static_cast<uint8_t>(bytes.front());
    size_t length = 1;
    if (byte < 0x80) {
      text += static_cast<char16_t>(byte);
    } else if (const auto c = DecodeSequence(bytes)) {
      AppendUtf16(text, *c);
      length = EncodedLength(*c);
    } else {
      text += static_cast<char16_t>(LOW_SURROGATES + byte);
    }
    bytes.remove_prefix(length);
  }
  return text;
}

std::string ToCodePage(CStringView text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c < 0x80 || IsStrayByte(c)) {
      bytes += static_cast<char>(c & 0xFF);
    } else if (!IsSurrogate(c)) {
      AppendSequence(bytes, c);
    } else if (!IsLowSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendSequence(bytes, SUPPLEMENTARY_PLANES + ((c & 0x3FF) << 10 | (text[++i] & 0x3FFU)));
    } else {
      AppendSequence(bytes, REPLACEMENT_CHARACTER);
    }
  }
  return bytes;
}

bool IsSpace(char16_t c) {
  constexpr CStringView SPACES = u" \t\n\v\f\r\u0085\u00A0\u1680\u2028\u2029\u202F\u205F\u3000";
  return SPACES.find(c) != CStringView::npos || (c >= u'\u2000' && c <= u'\u200A');
}

CString ToUpper(CStringView text) {
  CString result(text);
  std::transform(result.begin(), result.end(), result.begin(), UpperOf);
  return result;
}

CString ToLower(CStringView text) {
  CString result(text);
  std::transform(result.begin(), result.end(), result.begin(), LowerOf);
  return result;
}

bool EqualsNoCase(CStringView a, CStringView b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char16_t x, char16_t y) { return LowerOf(x) == LowerOf(y); });
}

std::optional<int32_t> ScanInt32(CStringView text) {
  using Limits = std::numeric_limits<int32_t>;
  const auto value = ScanInt64(text);
  if (!value) return std::nullopt;
  return static_cast<int32_t>(std::clamp<int64_t>(*value, Limits::min(), Limits::max()));
}

std::optional<int64_t> ScanInt64(CStringView text) {
  using Limits = std::numeric_limits<int64_t>;
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  const bool negative = text.starts_with(u'-');
  if (negative || text.starts_with(u'+')) text.remove_prefix(1);
  if (text.empty() || !IsDigit(text.front())) return std::nullopt;

  int64_t value = 0;
  for (; !text.empty() && IsDigit(text.front()); text.remove_prefix(1)) {
    const int digit = text.front() - u'0';
    if (value > (Limits::max() - digit) / 10) return negative ? Limits::min() : Limits::max();
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace harbix
