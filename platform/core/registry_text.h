#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/registry_values.h"
#include "platform/core/text.h"

namespace harbix::os {

/// The text of `registry.ini`, for the platform's own use. A change touches only the lines that it
/// is about; comments stay as they are. Whoever reads or changes the file asks for a damaged line
/// first: with one, what the other lines mean is no longer certain.
///
/// The text is kept once, as UTF-8, and each heading or value line, or each run of other lines,
/// costs a dozen bytes beside it; lines are decoded only when they are visited. Every operation
/// takes a pass or two over the lines, so a large file costs time and memory in proportion to its
/// size.
class CRegistryText {
 public:
  explicit CRegistryText(std::string contents);

  std::string GetContents() const;

  /// The number, from 1, of the first line that is neither blank, a comment, a heading nor
  /// "name=text" below a heading, or that holds a control character other than the tab. Nothing
  /// when every line is sound.
  std::optional<size_t> GetDamagedLine() const { return damaged_line_; }

  /// The control character that damages that line, if that is what damages it.
  std::optional<char> GetControlCharacter() const { return control_character_; }

  /// Nothing when neither the key nor one below it exists. A value given twice counts with its last
  /// line's text, in the place of its first.
  std::optional<RegistryValues> Read(CStringView key) const;

  /// Calls `visit` for each of the key's values in the file's order, a value given twice each
  /// time. False when neither the key nor one below it exists.
  bool VisitValues(CStringView key, const std::function<void(const RegistryValue&)>& visit) const;

  /// Calls `visit` for every heading and value in the file's order.
  void VisitLines(const std::function<void(const RegistryLine&)>& visit) const;

  static bool IsSameKey(CStringView key, CStringView other);

  /// Gives each value its text on every line of its name, or on a new line after the key's last
  /// value where it has none. A value that already reads as given keeps its lines as written.
  void Write(CStringView key, const RegistryValues& values);

  /// Drops the key's values and the keys below it. The key keeps its place in the text.
  void Clear(CStringView key);

  void Delete(CStringView key);

 private:
  enum class Kind : uint8_t { Heading, Value, Other };

  /// A heading, a value, or a run of other lines joined by their line feeds, in `text_`.
  struct Line {
    uint32_t begin = 0;
    uint32_t size = 0;
    Kind kind = Kind::Other;
  };

  std::string_view GetText(const Line& line) const {
    return {text_.data() + line.begin, line.size};
  }
  Line AddText(std::string_view text, Kind kind);

  /// Drops the byte-order mark and the carriage returns at the ends of lines, and ends every line
  /// with a line feed.
  void Normalise();

  /// Calls `add` for each entry that the lines make, with where its text begins and its size.
  void Classify(const std::function<void(size_t begin, size_t size, Kind kind)>& add);

  /// Calls `visit` for each line with the key that it lies in, in the form in which keys are
  /// compared; empty for lines above the first heading.
  void VisitWithKeys(const std::function<void(size_t index, const CString& key)>& visit) const;

  std::string text_;
  std::vector<Line> lines_;
  std::optional<size_t> damaged_line_;
  std::optional<char> control_character_;
};

}  // namespace harbix::os
