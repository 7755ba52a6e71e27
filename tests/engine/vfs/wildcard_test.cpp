/*
 * Checks the matching of names against shell patterns, first with the rules that WildcardMatch
 * applies, then flag by flag through WildcardMatchInternal, and last with patterns made to be
 * costly. The third argument of both asks for a match that respects case.
 */
#include "engine/vfs/wildcard.h"

#include <gtest/gtest.h>

namespace harbix::test {
namespace {

TEST(WildcardTest, MatchesShellPatterns) {
  // Neither a star nor a question mark matches a backslash or a period that starts a name or
  // follows a backslash. A backslash takes the meaning from a star or question mark after it, but
  // before b it matches a backslash. A pattern that ends in a lone backslash or leaves a bracket
  // open matches nothing, not even its own text. An unknown class such as nothing adds no
  // characters, and the rest of its set still counts.
  const struct {
    CStringView pattern;
    CStringList matching;
    CStringList others;
  } cases[] = {
      {u"", {u""}, {u"a"}},
      {u"?", {u"a"}, {u"", u"ab", u".", u"\\"}},
      {u"*", {u"", u"pub", u"a.b"}, {u".hidden", u"a\\b"}},
      {u".*", {u".hidden"}, {u"a"}},
      {u"P*b", {u"pub", u"PB", u"pbub"}, {u"pubs"}},
      {u"*?*?c", {u"abc", u"acbcc"}, {u"bc", u"a\\c"}},
      {u"\\*\\?", {u"*?"}, {u"a?", u"*a"}},
      {u"a\\", {}, {u"a", u"a\\"}},
      {u"a*\\b", {u"a\\b", u"ax\\b"}, {u"ab", u"a\\x\\b"}},
      {u"a\\\\*", {u"a\\b"}, {u"a\\.b"}},
      {u"[A-Z]*", {u"pub", u"Z"}, {u"_x"}},
      {u"[!a]*", {u"pub"}, {u"Ab", u".b", u""}},
      {u"[^]]", {u"a"}, {u"]", u"\\"}},
      {u"[]a-]", {u"]", u"a", u"-"}, {u"b"}},
      {u"[\\a-c\\]]", {u"a", u"-", u"c", u"]"}, {u"b"}},
      {u"[!a", {}, {u"b", u"[!a"}},
      {u"[[:digit:][:blank:]]*", {u"1st", u"\t"}, {u"a", u"\u0661", u"\u0131"}},
      {u"[[:nothing:]x]", {u"x"}, {u"n", u":"}},
      {u"[[:z:]]", {u"[]", u"z]"}, {u"z"}},
  };
  for (const auto& [pattern, matching, others] : cases) {
    SCOPED_TRACE(ToCodePage(pattern));
    for (const CString& name : matching) {
      EXPECT_TRUE(WildcardMatch(pattern, name, false)) << ToCodePage(name);
    }
    for (const CString& name : others) {
      EXPECT_FALSE(WildcardMatch(pattern, name, false)) << ToCodePage(name);
    }
  }
  EXPECT_TRUE(WildcardMatch(u"P*", u"Pub", true));
  EXPECT_FALSE(WildcardMatch(u"P*", u"pub", true));
}

TEST(WildcardTest, EachFlagTurnsAResult) {
  const struct {
    CStringView pattern;
    CStringView name;
    uint32_t others;
    WildcardFlag flag;
    bool with_flag;
  } cases[] = {
      {u"a*", u"a\\b", 0, FNM_PATHNAME, false},
      {u"a\\b", u"a\\b", 0, FNM_NOESCAPE, true},
      {u"*\\?b", u"a\\.b", FNM_PATHNAME, FNM_PERIOD, false},
      {u"a?", u"ab\\c", FNM_PATHNAME, FNM_LEADING_DIR, true},
  };
  // Each row runs with the flag and without it, and the result must flip, which ties it to that
  // flag alone. For example, a? matches ab\c only when FNM_LEADING_DIR lets the rest from the
  // backslash go.
  for (const auto& [pattern, name, others, flag, with_flag] : cases) {
    EXPECT_EQ(WildcardMatchInternal(pattern, name, true, others | flag), with_flag) << flag;
    EXPECT_EQ(WildcardMatchInternal(pattern, name, true, others), !with_flag) << flag;
  }
  // Without flags a leading period is a character like the others.
  EXPECT_TRUE(WildcardMatchInternal(u"*", u".hidden", false, 0));
}

TEST(WildcardTest, HostilePatternsDoNotHangIt) {
  CString pattern;
  for (int i = 0; i < 100; ++i) pattern += u"*[a]";
  EXPECT_TRUE(WildcardMatch(pattern, CString(260, u'a'), false));
  // The closing b can never match, so a matcher that retried every split of 260 letters among 100
  // stars would practically never finish.
  EXPECT_FALSE(WildcardMatch(pattern + u"b", CString(260, u'a'), false));
  // A class name this long fails the whole pattern, although x stands in the set before it.
  EXPECT_FALSE(WildcardMatch(u"[x[:" + CString(260, u'a') + u":]]", u"x", false));
}

}  // namespace
}  // namespace harbix::test
