#include "engine/session/arguments.h"

#include <gtest/gtest.h>

#include "engine/session/command_table.h"
#include "engine/session/reply_reading.h"
#include "engine/session/reply_table.h"

namespace harbix::test {
namespace {

std::string Describe(const std::optional<SocketAddress>& target) {
  return target ? ToCodePage(target->address) + ":" + std::to_string(target->port) : "refused";
}

TEST(CommandLineTest, IsTakenApartAtTheFirstBlankOrTab) {
  const struct {
    CStringView line;
    Command command;
    CStringView argument;
  } cases[] = {
      {u"No-Op", Command::Noop, u""},          {u"xcwd\t dir", Command::Cwd, u"dir"},
      {u"STOR  a b ", Command::Stor, u"a b "}, {u"STOR2 ", Command::Stor, u""},
      {u" NOOP", Command::Unknown, u"NOOP"},   {u"NOÖOP", Command::Unknown, u""},
  };
  for (const auto& [line, command, argument] : cases) {
    EXPECT_EQ(LookupCommand(line), command) << ToCodePage(line);
    EXPECT_EQ(GetCommandArgument(line), argument) << ToCodePage(line);
  }
}

TEST(ArgumentTest, Port) {
  const std::pair<CStringView, std::string> cases[] = {
      {u"10,0,0,1,4,1", "10.0.0.1:1025"}, {u"(1, 2, 3, 4, 256, 1)", "1.2.3.4:1"},
      {u"10,0,0,1,4", "refused"},         {u"10,0,0,1,4,1,1", "refused"},
      {u"1,2,3,4,,5", "refused"},
  };
  for (const auto& [text, target] : cases) EXPECT_EQ(Describe(ParsePortArgument(text)), target);
  EXPECT_EQ(FormatPasvAddress(u"192.168.1.5", 1500), u"192,168,1,5,5,220");
}

TEST(ArgumentTest, Eprt) {
  const std::pair<CStringView, std::string> cases[] = {
      {u"|1|10.0.0.1|2000|", "10.0.0.1:2000"},
      {u"( !1! 10.0.0.1!2000!x)", "10.0.0.1:2000"},
      {u"|2|::1|2000|", "::1:2000"},
      {u"|1|::1|2000|", "refused"},
      {u"|3|10.0.0.1|2000|", "refused"},
      {u"|1|10.0.0.1|0|", "refused"},
      {u"|1|10.0.0.1|70000|", "refused"},
      {u"|1|10.0.0.1|2000", "refused"},
      {u"|||2000|", "refused"},
      {u"", "refused"},
  };
  for (const auto& [text, target] : cases) {
    const auto parsed = ParseEprtArgument(text, EmptyFields::Refuse);
    EXPECT_EQ(Describe(parsed ? std::optional(parsed->target) : std::nullopt), target);
  }
  EXPECT_TRUE(ParseEprtArgument(u"(|||2000|)", EmptyFields::Allow));
}

TEST(ArgumentTest, MdtmTime) {
  EXPECT_EQ(FormatMdtmTime(ParseMdtmTime(u"20240229235959.123").value_or(CTime())),
            u"20240229235959");
  for (const CStringView text : {u"19691231235959", u"2024022923595", u"20241301000000",
                                 u"20240229240000", u"2024022923595x"}) {
    EXPECT_FALSE(ParseMdtmTime(text)) << ToCodePage(text);
  }
}

TEST(ReplyReadingTest, FindsTheCodeOfTheLastLine) {
  EXPECT_EQ(ParseReplyCode(GetLastLine(u"211-a\r\n b\r\n226 done\r\n\r\n")), 226);
  EXPECT_EQ(GetLastLine(u"\r\n"), u"");
  EXPECT_FALSE(ParseReplyCode(u"226"));
  EXPECT_FALSE(ParseReplyCode(u"22x done"));
}

TEST(ReplyTextTest, GivesEachCodeItsDefaultText) {
  const std::pair<int, CStringView> cases[] = {
      {110, u"Restart marker reply."},
      {555, u"Requested action not taken: TYPE or STRU mismatch."},
      {299, u""},
      {0, u""},
      {556, u""},
      {-1, u""},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(GetReplyText(static_cast<ReplyCode>(code)), text) << code;
  }
  EXPECT_EQ(FormatReply(ReplyCode::Okay), u"200 Command okay.");
  EXPECT_EQ(GetReplyText(ReplyCode::PathName, u"a b"), u"\"a b\" directory created.");
}

}  // namespace
}  // namespace harbix::test
