/*
 * Pins the text helpers with tables of inputs and results: paths, trimming and cutting, lines
 * taken from bytes or a reader, and numbers parsed or formatted. Several helpers change their
 * argument in place, so those tests check both the return value and what is left behind. Lines
 * that split a buffer are called in sequence, each going on where the one before stopped.
 */
#include <array>
#include <limits>

#include <gtest/gtest.h>

#include "foundation/util/lines.h"
#include "foundation/util/numbers.h"
#include "foundation/util/path.h"
#include "foundation/util/text_helpers.h"

namespace harbix::test {
namespace {

// In the last case two steps up empty the path, the third has nothing left to remove, and three
// dots count as an ordinary name.
TEST(PathTest, NormalisingNeverLeavesTheRoot) {
  const std::pair<CStringView, CStringView> cases[] = {
      {u"", u"\\"},
      {u"\\..\\..", u"\\"},
      {u"..\\a", u"\\a\\"},
      {u"a\\b\\..\\c", u"\\a\\c\\"},
      {u"\\a\\.\\\\b\\", u"\\a\\b\\"},
      {u"a\\b\\..\\..\\..\\...", u"\\...\\"},
  };
  for (const auto& [path, normal] : cases) EXPECT_EQ(NormalisePath(path), normal);
  EXPECT_EQ(NormalisePath(u"a//b/../c", u'/'), u"/a/c/");
}

// An empty setting stays empty, whereas a lone slash becomes the root. Unlike NormalisePath, the
// result has no trailing separator, except for the root itself.
TEST(PathTest, ReadsAPathSettingAsAClientsPath) {
  const std::pair<CStringView, CStringView> cases[] = {
      {u"", u""},
      {u"\\Windows\\server.key", u"\\Windows\\server.key"},
      {u"/Windows/server.key", u"\\Windows\\server.key"},
      {u"\\Windows\\.\\server.key", u"\\Windows\\server.key"},
      {u"\\Windows\\..\\Windows\\server.key", u"\\Windows\\server.key"},
      {u"Windows\\\\server.key\\", u"\\Windows\\server.key"},
      {u"\\..\\..\\server.key", u"\\server.key"},
      {u"/", u"\\"},
  };
  for (const auto& [setting, path] : cases) EXPECT_EQ(ResolveSettingPath(setting), path);
}

// Device names are refused in either case and in any position, but con.txt and lpt2 pass. A name
// of 255 characters passes and one of 256 does not.
TEST(PathTest, ChecksEveryComponent) {
  for (const CString& path :
       CStringList{u"", u"\\Windows\\con.txt", u"\\lpt2", u"a:b", u"con\\..", CString(255, u'a')}) {
    EXPECT_TRUE(IsValidPath(path)) << ToCodePage(path);
  }
  for (const CString& path : CStringList{u"\\CON", u"\\a\\Prn\\b", u"aux", u"lpt1", u"a<", u"a>",
                                         u"a|", u"a\"", u"*", u"?", u"a/b", CString(256, u'a')}) {
    EXPECT_FALSE(IsValidPath(path)) << ToCodePage(path);
  }
}

TEST(TextHelpersTest, TrimsOnlyAtTheFront) {
  CString text = u" \t;ab c ";
  // Three characters go, and the result is 2, the index of the last one. When nothing is left of
  // the text, the result is nullopt.
  EXPECT_EQ(TrimLeftSet(text, u" \t;"), 2U);
  EXPECT_EQ(text, u"ab c ");
  EXPECT_EQ(TrimLeftSet(text, u"abc "), std::nullopt);
  EXPECT_EQ(text, u"");
}

TEST(TextHelpersTest, RemovesAndCuts) {
  CString text = u" a\tb\u3000c\n";
  RemoveWhiteSpace(text);
  EXPECT_EQ(text, u"abc");
  // Pairs are removed in a single pass: the lone \r and \n that surrounded a pair after b now
  // stand together, and stay.
  EXPECT_EQ(RemoveLineBreaks(u"a\r\nb\r\r\n\nc\r\n"), u"ab\r\nc");
  EXPECT_EQ(TextAfterLast(u"a.b.c", u'.'), u"c");
  EXPECT_EQ(TextAfterLast(u"abc", u'.'), u"abc");
}

TEST(TextHelpersTest, AbbreviatesByWholeComponents) {
  EXPECT_EQ(AbbreviatePath(u"\\one\\two\\three", 14, u"\\"), u"\\one\\two\\three");
  // The limit counts the dots: "..." and "\three" make exactly 9. Without a separator to cut at,
  // the end of the text is kept, and the dots remain even at a limit of 0.
  EXPECT_EQ(AbbreviatePath(u"\\one\\two\\three", 9, u"\\"), u"...\\three");
  EXPECT_EQ(AbbreviatePath(u"abcdefgh", 4, u"\\"), u"...gh");
  EXPECT_EQ(AbbreviatePath(u"ab", 0, u"\\"), u"...");
}

TEST(LinesTest, TakesOnlyCompleteLinesFromBytes) {
  // A zero byte ends the text of its line, so the second line is empty. The unfinished "bc" is
  // moved to the front of the block, which leaves the room behind it for more bytes.
  std::array<uint8_t, 8> block = {'a', 0xE9, '\r', '\n', 0, '\n', 'b', 'c'};
  MutableBytes bytes = block;
  EXPECT_EQ(TakeLine(bytes), u"aé");
  EXPECT_EQ(TakeLine(bytes), u"");
  EXPECT_EQ(AsChars(bytes), "bc");
  EXPECT_EQ(bytes.data(), block.data());
}

TEST(LinesTest, ReadsTextLineByLine) {
  CString text = u"one\n" + CString(2000, u'x');
  const LineReader reader = [&](std::span<char16_t> buffer) -> std::optional<size_t> {
    if (text.empty()) return std::nullopt;
    return TakeTextLine(text).copy(buffer.data(), buffer.size());
  };
  EXPECT_EQ(ReadTextLine(reader), u"one");
  // The reader takes the whole line of 2000 off the text but copies no more than the buffer holds,
  // so the excess is gone and the next call finds the end.
  EXPECT_EQ(ReadTextLine(reader), CString(1023, u'x'));
  EXPECT_EQ(ReadTextLine(reader), std::nullopt);
}

TEST(NumbersTest, ADecimalIsDigitsAlone) {
  EXPECT_EQ(ParseDecimal64(u"007"), 7);
  EXPECT_EQ(ParseDecimal64(u"9223372036854775807"), std::numeric_limits<int64_t>::max());
  // The last two are one above the largest int64_t and 2^64 + 1, which would pass for 1 if the sum
  // wrapped around.
  for (const CStringView text :
       {u"", u"+1", u"-1", u" 1", u"1 ", u"9223372036854775808", u"18446744073709551617"}) {
    EXPECT_EQ(ParseDecimal64(text), std::nullopt) << ToCodePage(text);
  }
  // Everything but digits is skipped, the minus sign included, so the result is 123 and not
  // negative.
  EXPECT_EQ(ExtractNumber(u"-1a2 3"), 123);
  EXPECT_EQ(ExtractNumber(u"none"), 0);
}

TEST(NumbersTest, FormatsByteCounts) {
  constexpr uint64_t MEBIBYTE = 1 << 20;
  // Without decimals the two formatters differ: one byte short of a mebibyte is cut to 0
  // megabytes, but rounded up to 1,024 kilobytes.
  const std::pair<CString, CStringView> cases[] = {
      {GroupThousands(u"123"), u"123"},
      {GroupThousands(u"1234567"), u"1,234,567"},
      {GroupDigits(u"abcd", 2), u"ab,cd"},
      {FormatMegabytes(0, true), u"0.00"},
      {FormatMegabytes(5000 * MEBIBYTE + MEBIBYTE / 2, true), u"5,000.50"},
      {FormatMegabytes(MEBIBYTE - 1, false), u"0"},
      {FormatByteCount(1023, true), u"1023B"},
      {FormatByteCount(1024, true), u"1.00K"},
      {FormatByteCount(MEBIBYTE, true), u"1.00M"},
      {FormatByteCount(MEBIBYTE - 1, false), u"1,024"},
      {FormatByteCount(5000 * MEBIBYTE, false), u"5,000"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace harbix::test
