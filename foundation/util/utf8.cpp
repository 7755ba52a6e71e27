#include "foundation/util/utf8.h"

#include <algorithm>

namespace harbix {
namespace {

struct Range {
  unsigned first;
  unsigned last;

  constexpr bool Holds(unsigned value) const { return value >= first && value <= last; }
};

constexpr Range ASCII = {0x00, 0x7F};
constexpr Range TRAIL_BYTES = {0x80, 0xBF};
constexpr Range HIGH_SURROGATES = {0xD800, 0xDBFF};
constexpr Range LOW_SURROGATES = {0xDC00, 0xDFFF};
constexpr Range NO_BYTE = {1, 0};

/// What may follow a lead byte. The limits on the second byte shut out overlong forms, surrogates
/// and everything beyond U+10FFFF.
struct SequenceRule {
  Range lead;
  size_t length;
  Range second;
};

constexpr SequenceRule SEQUENCE_RULES[] = {
    {{0xC0, 0xC1}, 2, NO_BYTE},      {{0xC2, 0xDF}, 2, TRAIL_BYTES},
    {{0xE0, 0xE0}, 3, {0xA0, 0xBF}}, {{0xE1, 0xEC}, 3, TRAIL_BYTES},
    {{0xED, 0xED}, 3, {0x80, 0x9F}}, {{0xEE, 0xEF}, 3, TRAIL_BYTES},
    {{0xF0, 0xF0}, 4, {0x90, 0xBF}}, {{0xF1, 0xF3}, 4, TRAIL_BYTES},
    {{0xF4, 0xF4}, 4, {0x80, 0x8F}}, {{0xF5, 0xF7}, 4, NO_BYTE},
};

/// The length of the character at the front of some input; 0 unless the status is `Done`.
struct Measure {
  ConversionStatus status;
  size_t length = 0;
};

Measure MeasureCharacter(Bytes input) {
  const auto* rule = std::ranges::find_if(
      SEQUENCE_RULES, [&](const SequenceRule& each) { return each.lead.Holds(input.front()); });
  if (rule == std::end(SEQUENCE_RULES)) return {ConversionStatus::Malformed};
  if (input.size() < rule->length) return {ConversionStatus::Truncated};

  const bool valid = rule->second.Holds(input[1]) &&
                     std::ranges::all_of(input.first(rule->length).subspan(2),
                                         [](uint8_t byte) { return TRAIL_BYTES.Holds(byte); });
  if (!valid) return {ConversionStatus::Malformed};
  return {ConversionStatus::Done, rule->length};
}

Measure MeasureCharacter(std::span<const char16_t> input) {
  if (LOW_SURROGATES.Holds(input.front())) return {ConversionStatus::Malformed};
  if (!HIGH_SURROGATES.Holds(input.front())) return {ConversionStatus::Done, 1};
  if (input.size() < 2) return {ConversionStatus::Truncated};
  if (!LOW_SURROGATES.Holds(input[1])) return {ConversionStatus::Malformed};
  return {ConversionStatus::Done, 2};
}

// The code page is UTF-8, so it converts any character that has been found valid.
CString Recode(Bytes character) {
  return FromCodePage(AsChars(character));
}

std::string Recode(std::span<const char16_t> character) {
  return ToCodePage({character.data(), character.size()});
}

/// Returns the number of units written: all of `text`, or none when it does not fit.
template <typename Text, typename Unit>
size_t CopyWhole(const Text& text, std::span<Unit> output) {
  if (text.size() > output.size()) return 0;
  std::ranges::copy(text, output.begin());
  return text.size();
}

template <typename From, typename To>
ConversionResult Convert(std::span<const From> input, std::span<To> output) {
  ConversionResult result;
  while (result.consumed < input.size() && result.produced < output.size()) {
    if (ASCII.Holds(input[result.consumed])) {
      output[result.produced++] = static_cast<To>(input[result.consumed++]);
      continue;
    }
    const auto rest = input.subspan(result.consumed);
    const auto [status, length] = MeasureCharacter(rest);
    if (status != ConversionStatus::Done) return {status, result.consumed, result.produced};

    const size_t written = CopyWhole(Recode(rest.first(length)), output.subspan(result.produced));
    if (written == 0) break;
    result.consumed += length;
    result.produced += written;
  }
  return result;
}

}  // namespace

ConversionResult Utf8ToUtf16(Bytes input, std::span<char16_t> output) {
  return Convert(input, output);
}

ConversionResult Utf16ToUtf8(CStringView input, MutableBytes output) {
  return Convert(std::span<const char16_t>(input), output);
}

size_t ConvertUtf8ToWide(std::string_view text, std::span<char16_t> output) {
  return CopyWhole(FromCodePage(text) + u'\0', output);
}

size_t ConvertWideToUtf8(CStringView text, std::span<char> output) {
  return CopyWhole(ToCodePage(text), output);
}

}  // namespace harbix
