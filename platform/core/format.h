#pragma once

#include <type_traits>

#include <fmt/format.h>

#include "platform/core/text.h"

namespace harbix {
namespace detail {

template <typename T>
auto ToFormatArgument(const T& value) {
  if constexpr (std::is_convertible_v<T, CStringView>) {
    return ToCodePage(value);
  } else {
    return value;
  }
}

}  // namespace detail

/// Fills the `{}` fields of `pattern` with numbers and texts. The pattern is checked at compile
/// time, so text from outside can never become one.
template <typename... Args>
CString Format(
    fmt::format_string<decltype(detail::ToFormatArgument(std::declval<const Args&>()))...> pattern,
    const Args&... args) {
  return FromCodePage(fmt::format(pattern, detail::ToFormatArgument(args)...));
}

}  // namespace harbix
