#include "engine/streams/listing_parser.h"

#include <gtest/gtest.h>

namespace harbix::test {
namespace {

using enum ListingKind;

TEST(ListingParserTest, ReadsEachForm) {
  os::FreezeClock(CTime::FromLocal({.year = 2003, .month = 6}));
  const CTime day = CTime::FromLocal({.year = 2001, .month = 3, .day = 5});
  const CTime minute =
      CTime::FromLocal({.year = 2003, .month = 3, .day = 5, .hour = 21, .minute = 7});
  const std::pair<CString, ListingEntry> cases[] = {
      {u"-rw-r--r--   1 owner group 5000000000 Mar 05 21:07 a b.txt",
       {File, u"a b.txt", u"-rw-r--r--", 5'000'000'000, minute, true}},
      {u"drwxr-xr-x 2 owner 512 Mar  5 21:07 no group here",
       {Directory, u"no group here", u"drwxr-xr-x", 512, minute, true}},
      {u"drwxr-xr-x1024 owner group 512 Mar  5  2001 d",
       {Directory, u"d", u"drwxr-xr-x", 512, day, true}},
      {u"-rw-r--r--+1 owner group 7 Mar  5  2001 " + CString(300, u'n'),
       {File, CString(260, u'n'), u"-rw-r--r--", 7, day, true}},
      {u"lrwxrwxrwx 1 owner group 6 Mar 05 21:07 link -> target",
       {Link, u"link", u"lrwxrwxrwx", 6, minute, true}},
      {u"crw-rw-rw- 1 owner group 1,   3 Mar 05 21:07 null",
       {File, u"null", u"crw-rw-rw-", 0, minute, true}},
      {u"03-05-03  09:07PM     1234 a b", {File, u"a b", u"-rw-rw-rw-", 1234, minute, true}},
      {u"03-05-03  09:07PM <DIR>    d", {Directory, u"d", u"drwxrwxrwx", 0, minute, true}},
      {u"d [RWCEAFMS] owner   512 Mar 05 21:07 d",
       {Directory, u"d", u"d [RWCEAFM", 512, minute, true}},
      {u"+i1.2,m1000,r,s280,\ta,s1", {File, u"a,s1", u"----------", 280, CTime(1000), true}},
      {u"+d,sx,\td", {Directory, u"d", u"----------", 0, CTime(), false}},
  };
  for (const auto& [line, entry] : cases) {
    EXPECT_EQ(ParseListingLine(line), entry) << ToCodePage(line);
    // Wherever the line breaks off, nothing is read beyond its end.
    for (size_t length = 0; length < line.size(); ++length)
      ParseListingLine(line.substr(0, length));
  }
}

TEST(ListingParserTest, RefusesWhatIsNoEntry) {
  for (const CStringView line :
       {u"", u"total 12", u"-rw-r--r-- 12 Mar 05 21:07 a b c", u"+s280,name", u"+s280\tname",
        u"+d,m1000\ta,b", u"d [RWCEAFMSX] owner 1 Mar 05 21:07 d", u"d [RWCEAFMS] owner"}) {
    EXPECT_EQ(ParseListingLine(line), std::nullopt) << ToCodePage(line);
  }
  EXPECT_EQ(ParseUnixLine(u"-rw-r--r-- 1 owner group", 9), std::nullopt);
}

}  // namespace
}  // namespace harbix::test
