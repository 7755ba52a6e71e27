// What the built program says at start about the lines of its registry, and what a large one costs.

#include <memory>

#include <gmock/gmock.h>

#include "tests/support/ftp_client.h"
#include "tests/support/reserved_port.h"
#include "tests/support/scratch_home.h"
#include "tests/support/server_process.h"

namespace harbix::test {
namespace {

using testing::HasSubstr;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;  // Their shadow memory counts against any limit on the heap.
#else
constexpr bool SANITIZED = false;
#endif

std::string Line(size_t number) {
  return "Harbix: " + RegistryPath().string() + ", line " + std::to_string(number) + ": ";
}

TEST(RegistryLinesTest, NamesEachLineThatALaterOneOrTheProgramOverrides) {
  const CReservedPort port;
  WriteRegistryForPort(port,
                       "AnonWrite=false\n"
                       "SysName=Dock\n"
                       "NetPortState=false\n"
                       "AnonWrite=\n"
                       "[SYSTEM\\Power]\n"
                       "BatteryIdleTimeout=0\n"
                       "BateryIdleTimeout=0\n"
                       "[system\\power]\n"
                       "BatteryIdleTimeout=100\n");
  const auto program = StartProgram(port);
  CFtpClient client(port.Get());
  client.LogIn();
  EXPECT_EQ(client.Ask("MKD new").code, 257) << "the last line counts, and keeps the default";
  // Comparing the whole output also shows that lines in effect, such as 4, 6 and 11, get no
  // message. The order goes by kind, not by number: the unknown name, the fixed setting, then the
  // repeated names.
  EXPECT_EQ(program->GetErrors(),
            Line(9) +
                "the power settings have no value named \"BateryIdleTimeout\" (names are "
                "case-sensitive), so the line changes nothing\n" +
                Line(5) +
                "NetPortState is always true, since active mode is always allowed, so the line "
                "changes nothing\n" +
                Line(3) +
                "\"AnonWrite\" is given again below the same heading on line 6, which counts "
                "instead, so this line changes nothing\n" +
                Line(8) +
                "\"BatteryIdleTimeout\" is given again below the same heading on line 11, which "
                "counts instead, so this line changes nothing\n");
}

TEST(RegistryLinesTest, SaysAScreenfulOfLinesAtMostAndCountsTheRest) {
  const CReservedPort port;
  constexpr size_t UNKNOWN_NAMES = 30;
  std::string lines = "NetMaxConnection=0\n";
  for (size_t i = 0; i < UNKNOWN_NAMES; ++i) lines += "Unknown" + std::to_string(i) + "=1\n";
  WriteRegistryForPort(port, lines);

  const auto program = StartProgram(port);
  EXPECT_EQ(CFtpClient(port.Get()).GetGreeting().code, 421);
  std::string expected =
      "Harbix: NetMaxConnection is \"0\", which allows no session: every client gets 421\n";
  for (size_t i = 0; i < 19; ++i) {
    expected += Line(i + 4) + "no setting is named \"Unknown" + std::to_string(i) +
                "\" (names are case-sensitive), so the line changes nothing\n";
  }
  expected += "Harbix: 11 more such lines are not shown; mend those above to see them\n";
  EXPECT_EQ(program->GetErrors(), expected);
}

TEST(RegistryLinesTest, ReadsALargeRegistryInLittleMemoryAndSaysWhenMemoryRunsOut) {
  if (SANITIZED) GTEST_SKIP() << "the limit on the heap would count the sanitizer's own memory";
  constexpr size_t REPEATED_LINES = 3'000'000;  // 12 MB, below the bound on the file's size.
  const CReservedPort port;
  std::string lines = "SysName=Dock\n";
  lines.reserve(lines.size() + REPEATED_LINES * 4);
  for (size_t i = 0; i < REPEATED_LINES; ++i) lines += "a=b\n";
  WriteRegistryForPort(port, lines);

  // Some ten times the file's size, where reading it used to take a hundred times as much.
  const auto limit_heap = [](int mebibytes) {
    // The limit is given in bytes: 384 << 20 is 402,653,184. The shift is done in int, so the
    // argument must stay below 2048.
    return std::vector<std::string>{"prlimit", "--data=" + std::to_string(mebibytes << 20)};
  };
  {
    const auto program = StartProgram(port, limit_heap(384));
    CFtpClient client(port.Get());
    EXPECT_THAT(client.GetGreeting().text, testing::StartsWith("220 Dock "));
    // No a=b line changes anything, so all 3,000,000 count: 20 are shown and 2,999,980 go into the
    // closing line.
    EXPECT_THAT(program->GetErrors(), HasSubstr("Harbix: " + std::to_string(REPEATED_LINES - 20) +
                                                " more such lines are not shown"));
  }

  // Less than the program needs for this file, but enough for it to start on a small one.
  const auto program = StartProgram(port, limit_heap(64));
  // Waiting first means that the process has ended and its error output is complete before it is
  // compared.
  EXPECT_EQ(program->Wait(), 1);
  EXPECT_EQ(program->GetErrors(), "Harbix: There is not enough memory to start\n");
}

}  // namespace
}  // namespace harbix::test
