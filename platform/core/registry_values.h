#pragma once

// The values of the device's registry as its readers and writers pass them around: plain data,
// with no file behind it.

#include <optional>
#include <vector>

#include "platform/core/text.h"

namespace harbix {

struct RegistryValue {
  CString name;
  CString text;

  bool operator==(const RegistryValue&) const = default;
};

using RegistryValues = std::vector<RegistryValue>;

/// Where a heading or a value stands in the file, for telling its owner about it.
struct RegistryLine {
  size_t number = 0;  ///< From 1.
  CString text;       ///< As it stands, without blanks at either end.
  CString key;        ///< The key that the heading names or the value lies in, spelled as compared.
  std::optional<CString> name;   ///< The value's name; nothing for a heading.
  std::optional<CString> value;  ///< The value's text; nothing for a heading.
};

}  // namespace harbix
