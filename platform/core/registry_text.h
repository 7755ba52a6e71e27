#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/text.h"

namespace harbix::os {

/// The text of `registry.ini`, for the platform's own use. A change touches only the lines that it
/// is about; comments stay as they are. Whoever reads or changes the file asks for a damaged line
/// first: with one, what the other lines mean is no longer certain.
class CRegistryText {
 public:
  explicit CRegistryText(std::string_view contents);

  std::string GetContents() const;

  /// The number, from 1, of the first line that is neither blank, a comment, a heading nor
  /// "name=text" below a heading. Nothing when every line is one of those.
  std::optional<size_t> GetDamagedLine() const { return damaged_line_; }

  /// Nothing when neither the key nor one below it exists. A value given twice has its last text.
  std::optional<RegistryValues> Read(CStringView key) const;

  std::vector<RegistryLine> GetLines() const;

  static bool IsSameKey(CStringView key, CStringView other);

  void Write(CStringView key, const RegistryValues& values);

  /// Drops the key's values and the keys below it. The key keeps its place in the text.
  void Clear(CStringView key);

  void Delete(CStringView key);

 private:
  enum class Kind { Heading, Value, Other };

  struct Line {
    CString text;
    Kind kind = Kind::Other;
    CString key;  ///< Of a heading or a value, in the form in which keys are compared.
    RegistryValue value;
  };

  /// The position behind the key's last line. Adds the heading if there is none.
  size_t FindEndOf(CStringView key);

  std::vector<Line> lines_;
  std::optional<size_t> damaged_line_;
};

}  // namespace harbix::os
