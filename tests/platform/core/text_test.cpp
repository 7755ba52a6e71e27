/*
 * Checks the conversion between bytes and UTF-16 text, the reading of a leading number, and
 * formatting. Bytes that are not valid UTF-8 must pass through text and back unchanged.
 */
#include "platform/core/text.h"

#include <limits>

#include <gtest/gtest.h>

#include "platform/core/format.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

TEST(CodePageTest, IsUtf8) {
  EXPECT_EQ(FromCodePage("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"aé€😀");
  EXPECT_EQ(ToCodePage(u"aé€😀"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(ToCodePage(CString{0xD83D, u'a'}), "\uFFFDa");
}

TEST(CodePageTest, AnyBytesSurviveTheRoundTrip) {
  // The fixed samples are a lone lead byte, an encoded surrogate, a code point above U+10FFFF and
  // a sequence cut short.
  for (const std::string& bytes :
       {std::string("caf\xE9"), std::string("\xED\xA0\x80"), std::string("\xF4\x90\x80\x80"),
        std::string("\xE2\x82"), RandomBytes(100'000)}) {
    EXPECT_EQ(ToCodePage(FromCodePage(bytes)), bytes);
  }
}

TEST(CodePageTest, AnOverlongFormIsNotTheCharacter) {
  // A lax decoder would read these two bytes as '/'. Each becomes 0xDC00 plus its value instead,
  // so 0xC0 gives 0xDCC0.
  EXPECT_EQ(FromCodePage("\xC0\xAF"), (CString{0xDCC0, 0xDCAF}));
}

TEST(ScanTest, ReadsTheLeadingNumber) {
  const struct {
    CStringView text;
    std::optional<int32_t> value;
  } cases[] = {
      {u" 42abc", 42},
      {u"-5", -5},
      {u"+007", 7},
      {u"abc", std::nullopt},
      {u"-", std::nullopt},
      {u"4294967297", std::numeric_limits<int32_t>::max()},
      {u"-99999999999999999999999", std::numeric_limits<int32_t>::min()},
  };
  // Numbers out of range stop at the nearest limit. 4294967297 is 2^32 + 1 and would come out as 1
  // if it were merely cut to 32 bits.
  for (const auto& [text, value] : cases) EXPECT_EQ(ScanInt32(text), value) << ToCodePage(text);
}

TEST(FormatTest, TakesTextsAsTheyStand) {
  const CString odd = FromCodePage("{}%s\xFF");
  EXPECT_EQ(Format("{:03} {} {:.2f} {}", 7, odd, 1.7, u"é"), u"007 " + odd + u" 1.70 é");
}

}  // namespace
}  // namespace harbix::test
