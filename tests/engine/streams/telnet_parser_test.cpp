#include "engine/streams/telnet_parser.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"

namespace harbix::test {
namespace {

using namespace std::string_literals;

/// Reads as a socket delivers them, and what the parser should make of them.
struct Case {
  std::vector<std::string> reads;
  std::string data;
  std::string answers;
};

/// Gives one parser each read in turn.
Case Parse(const std::vector<std::string>& reads) {
  CTelnetParser parser;
  CFifoBuffer data;
  CFifoBuffer answers;
  data.Alloc(256);
  answers.Alloc(256);
  for (const std::string& read : reads) parser.Parse(AsBytes(read), data, answers);
  return {reads, std::string(AsChars(data.GetFilled())), std::string(AsChars(answers.GetFilled()))};
}

void ExpectParsed(std::span<const Case> cases) {
  for (const Case& expected : cases) {
    const Case parsed = Parse(expected.reads);
    EXPECT_EQ(parsed.data, expected.data) << expected.reads.front();
    EXPECT_EQ(parsed.answers, expected.answers) << expected.reads.front();
  }
}

TEST(TelnetParserTest, KeepsDataAndRefusesEveryOption) {
  const Case cases[] = {
      {{"USER a\r\n"}, "USER a\r\n", ""},
      {{"a\r\0b\0\r"s, "\0c"s}, "a\rb\0\rc"s, ""},
      {{"a\xFF\xFFz", "\xFF", "\xFF"}, "a\xFFz\xFF", ""},
      {{"\xFF\xFB\x01\xFF\xFC\x02\xFF\xFD\x03\xFF", "\xFE\x04"},
       "",
       "\xFF\xFE\x01\xFF\xFE\x02\xFF\xFC\x03\xFF\xFC\x04"},
      {{"N\xFF\xFA\x18 t\xFF\xFFy\xFF", "\x01pe\xFF\xF0O\xFF\xF1P"}, "NOP", ""},
  };
  ExpectParsed(cases);
}

// A Synch drops what came before its Data Mark in the same read, and only that.
TEST(TelnetParserTest, DropsDataInFrontOfTheLastDataMarkOfARead) {
  const Case cases[] = {
      {{"abc\xFF\xF2"
        "def"},
       "def",
       ""},
      {{"ab\xFF\xF2"
        "cd\xFF\xF2"
        "ef"},
       "ef",
       ""},
      {{"ab\xFF\xFF\r\xFF\xF2"
        "c"},
       "c",
       ""},
      {{"ab\xFF\xF2", "cd"}, "cd", ""},
      // The IAC may end one read and its mark begin the next.
      {{"ab\xFF",
        "\xF2"
        "cd"},
       "abcd",
       ""},
      {{"ab\xFF",
        "\xF2"
        "cd\xFF\xF2"
        "ef"},
       "abef",
       ""},
  };
  ExpectParsed(cases);
}

// 0xF2 is a letter in many code pages, and a mark only behind IAC.
TEST(TelnetParserTest, KeepsTheByteOfAMarkThatIsNoCommand) {
  const Case cases[] = {
      {{"cann\xF2.txt\r\n"}, "cann\xF2.txt\r\n", ""},
      {{"NOOP\r\nSIZE cann\xF2.txt\r\n"}, "NOOP\r\nSIZE cann\xF2.txt\r\n", ""},
      {{"\xF2", "\xF2"}, "\xF2\xF2", ""},
      {{"a\xFF\xFF\xF2"
        "b"},
       "a\xFF\xF2"
       "b",
       ""},
      {{"a\xFF\xFF",
        "\xF2"
        "b"},
       "a\xFF\xF2"
       "b",
       ""},
      {{"\xFF\xFB\xF2"
        "a\xF2"
        "b"},
       "a\xF2"
       "b",
       "\xFF\xFE\xF2"},
      {{"ab\xFF\xFA\xF2\xFF\xF2\xFF\xF0"
        "cd"},
       "abcd",
       ""},
  };
  ExpectParsed(cases);
}

TEST(TelnetParserTest, AnInterruptEndsTheParse) {
  EXPECT_THROW(Parse({"QUIT\xFF\xF4\r\n"}), CUserException);
  EXPECT_THROW(Parse({"a\xFF\xF2"
                      "b\xFF",
                      "\xF4"}),
               CUserException);
}

}  // namespace
}  // namespace harbix::test
