/*
 * Checks how times are written as text, which file times count as sane, and how dates are read
 * from directory listings and free text. The parser tests freeze the clock at 15 June 2004,
 * 10:20:30, because missing fields are filled from the current date. Show turns results into text
 * through FormatTime, so a fault there can fail the parser tests as well.
 */
#include <limits>

#include <gtest/gtest.h>

#include "foundation/util/date_parser.h"
#include "foundation/util/time_format.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;

std::string Show(CTime time) {
  return ToCodePage(FormatTime(time, u"%Y-%m-%d %H:%M:%S"));
}

TEST(FormatTimeTest, ExpandsKnownDirectivesAndDropsTheRest) {
  const CTime time = CTime::FromLocal({2003, 3, 5, 0, 7, 9});
  EXPECT_EQ(FormatTime(time, u"%b %d  %Y %m %H:%M:%S"), u"Mar 05  2003 03 00:07:09");
  EXPECT_EQ(FormatTime(time, u"%I %p"), u"12 AM");
  EXPECT_EQ(FormatTime(time + 12h, u"%I %p"), u"12 PM");
  EXPECT_EQ(FormatTime(time + 13h, u"%I %p"), u"01 PM");
  // An unknown directive, a doubled percent sign and a lone one at the end all vanish without
  // leaving a character.
  EXPECT_EQ(FormatTime(time, u"a%xb%%c%"), u"abc");
}

TEST(FileTimeTest, IsSaneFromLocal1970ToTheEndOfTheCalendar) {
  const CTime start = CTime::FromLocal({1970, 1, 1});
  EXPECT_TRUE(IsSaneFileTime(start));
  EXPECT_TRUE(IsSaneFileTime(CTime::FromLocal({2100, 1, 1})));
  EXPECT_FALSE(IsSaneFileTime(start + -1s));
  EXPECT_FALSE(IsSaneFileTime(CTime(std::numeric_limits<int64_t>::min())));
  EXPECT_FALSE(IsSaneFileTime(CTime(std::numeric_limits<int64_t>::max())));
}

class DateParserTest : public testing::Test {
 protected:
  DateParserTest() { os::FreezeClock(CTime::FromLocal({2004, 6, 15, 10, 20, 30})); }
};

// Years up to 69 fall in this century and from 70 in the last. A date without a year is taken as
// the latest that is not after today: 15 June at 23:07 stays in 2004 although the clock says
// 10:20, and 16 June becomes 2003. Years before 1970 are raised to its first day, and an unknown
// month becomes the current one.
TEST_F(DateParserTest, TakesTheDateOffAListingLine) {
  const struct {
    CString line;
    std::string_view date;
    CStringView rest;
  } cases[] = {
      {u"12-31-03  11:59PM  a", "2003-12-31 23:59:00", u"  a"},
      {u"01-02-69 12:15pm", "2069-01-02 12:15:00", u""},
      {u"01-02-70 12:15AM", "1970-01-02 00:15:00", u""},
      {u"01-02-2003 01:15AM a", "2003-01-02 01:15:00", u" a"},
      {u"Jun 15 23:07 a", "2004-06-15 23:07:00", u" a"},
      {u"JUN 16 09:07 a", "2003-06-16 09:07:00", u" a"},
      {u"Mar  5  2001 a:b c", "2001-03-05 00:00:00", u" a:b c"},
      {u"Mar  5  1969 a", "1970-01-01 00:00:00", u" a"},
      {u"Xyz  5  2001 a", "2001-06-05 00:00:00", u" a"},
      {u"12-31-03 noon", "2004-06-15 10:20:30", u"12-31-03 noon"},
  };
  // The loop copies each case, since ParseLeadingDate cuts the date off the line it is given. A
  // line it cannot parse stays whole and yields the current time.
  for (auto [line, date, rest] : cases) {
    EXPECT_EQ(Show(ParseLeadingDate(line)), date);
    EXPECT_EQ(line, rest);
  }
}

TEST_F(DateParserTest, SaysHowFarABrokenDateWasRead) {
  const struct {
    CStringView line;
    bool recognised;
    size_t consumed;
  } cases[] = {{u"", false, 0}, {u"Mar", false, 0}, {u"Mar  5", false, 5}, {u"12-31", true, 3}};
  for (const auto& [line, recognised, consumed] : cases) {
    const ListingDate date = ParseListingDate(line);
    EXPECT_FALSE(date.parsed);
    EXPECT_EQ(date.recognised, recognised);
    EXPECT_EQ(date.consumed, consumed);
  }
}

// A missing time means midnight, not the clock's time. In the case with 12345, the month is taken
// while the day and year come from the clock.
TEST_F(DateParserTest, ReadsFieldsInAnyOrder) {
  const std::pair<CStringView, std::string_view> cases[] = {
      {u"5 Mar 2003 09:07", "2003-03-05 09:07:00"},
      {u"09:07:08 DEC 24, 1999.", "1999-12-24 09:07:08"},
      {u"2001 feb 3", "2001-02-03 00:00:00"},
      {u"on 3 feb 12345.", "2004-02-15 00:00:00"},
      {u"", "2004-06-15 00:00:00"},
  };
  for (const auto& [text, date] : cases) EXPECT_EQ(Show(ParseFreeDate(text)), date);
}

}  // namespace
}  // namespace harbix::test
