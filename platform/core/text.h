#pragma once

// The device's text: UTF-16 inside, UTF-8 as the 8-bit code page. Any thread may call these.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harbix {

using CString = std::u16string;
using CStringView = std::u16string_view;
using CStringList = std::vector<CString>;

/// Decodes code-page bytes and never fails: a byte that is no part of valid UTF-8 becomes the lone
/// surrogate U+DC00 + byte, which `ToCodePage` turns back into that byte.
CString FromCodePage(std::string_view bytes);

/// The reverse of `FromCodePage`. A lone surrogate that stands for no byte becomes U+FFFD.
std::string ToCodePage(CStringView text);

constexpr bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

/// True for the blank, the tab and the line and page breaks, of ASCII and beyond.
bool IsSpace(char16_t c);

/// Letter case is a matter of ASCII only; every other character stays as it is.
CString ToUpper(CStringView text);
CString ToLower(CStringView text);
bool EqualsNoCase(CStringView a, CStringView b);

/// Reads the number that a text starts with: white space, an optional sign, then digits up to the
/// first other character. Nothing if there is no digit; a value beyond the type gives its limit.
std::optional<int32_t> ScanInt32(CStringView text);
std::optional<int64_t> ScanInt64(CStringView text);

}  // namespace harbix
