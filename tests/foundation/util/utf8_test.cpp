/*
 * Checks the conversions between UTF-8 and UTF-16, both the resumable ones and those that take a
 * whole text. A ConversionResult holds a status, the units consumed and the units produced. Done
 * does not mean that all input was used, so a caller must also look at the consumed count.
 */
#include "foundation/util/utf8.h"

#include <array>

#include <gtest/gtest.h>

namespace harbix::test {
namespace {

using enum ConversionStatus;

TEST(Utf8Test, ConvertsBothWays) {
  // The characters take 1, 2, 3, 4 and 4 bytes, 14 in all, and 1, 1, 1, 2 and 2 UTF-16 units, 7 in
  // all.
  constexpr std::string_view NARROW = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";
  constexpr CStringView WIDE = u"aé€😀\U0010FFFF";
  CString wide(WIDE.size(), u'\0');
  EXPECT_EQ(Utf8ToUtf16(AsBytes(NARROW), wide), (ConversionResult{Done, 14, 7}));
  EXPECT_EQ(wide, WIDE);

  std::array<uint8_t, NARROW.size()> narrow{};
  EXPECT_EQ(Utf16ToUtf8(WIDE, narrow), (ConversionResult{Done, 7, 14}));
  EXPECT_EQ(AsChars(narrow), NARROW);
}

TEST(Utf8Test, DecodingStopsBeforeWhatItCannotTake) {
  // Malformed covers stray bytes, overlong forms, an encoded surrogate and values above U+10FFFF.
  // A sequence that merely stops at the end of the input is Truncated, so more bytes could still
  // complete it.
  const std::pair<std::string, ConversionStatus> cases[] = {
      {"\x80", Malformed},
      {"\xFF", Malformed},
      {"\xC0\xAF", Malformed},
      {"\xE0\x80\xAF", Malformed},
      {"\xF0\x8F\xBF\xBF", Malformed},
      {"\xED\xA0\x80", Malformed},
      {"\xF4\x90\x80\x80", Malformed},
      {"\xF5\x80\x80\x80", Malformed},
      {"\xE2\x82x", Malformed},
      {"\xE2\x82", Truncated},
      {"\xF0\x9F\x98\x80", Done},  // Needs two units, and one is left.
  };
  for (const auto& [bytes, status] : cases) {
    std::array<char16_t, 2> output{};
    // The leading a is converted in every case, which shows that nothing of the sequence behind it
    // is consumed or written.
    EXPECT_EQ(Utf8ToUtf16(AsBytes("a" + bytes), output), (ConversionResult{status, 1, 1}))
        << testing::PrintToString(bytes);
  }
}

TEST(Utf8Test, EncodingStopsBeforeWhatItCannotTake) {
  const std::pair<CString, ConversionStatus> cases[] = {
      {{0xDC80}, Malformed},
      {{0xD83D, u'A'}, Malformed},
      {{0xD83D}, Truncated},
      {u"€", Done},  // Needs three bytes, and two are left.
  };
  for (const auto& [units, status] : cases) {
    std::array<uint8_t, 3> output{};
    EXPECT_EQ(Utf16ToUtf8(u'a' + units, output), (ConversionResult{status, 1, 1}));
  }
}

TEST(Utf8Test, WholeTextConversionsAreAllOrNothing) {
  std::array<char16_t, 3> wide{};
  // The 3 includes the terminating zero, so "abc" would need four units. The failed call leaves
  // the earlier text in place.
  EXPECT_EQ(ConvertUtf8ToWide("a\xC3\xA9", wide), 3U);
  EXPECT_EQ(ConvertUtf8ToWide("abc", wide), 0U);
  EXPECT_EQ(CStringView(wide.data()), u"aé");

  std::array<char, 3> narrow{};
  // No terminator is counted in this direction, so the three bytes fill the array exactly.
  EXPECT_EQ(ConvertWideToUtf8(u"€", narrow), 3U);
  EXPECT_EQ(ConvertWideToUtf8(u"a€", narrow), 0U);
}

}  // namespace
}  // namespace harbix::test
