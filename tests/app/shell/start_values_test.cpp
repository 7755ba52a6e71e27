// How the start of the built program and HarbixSummary quote and read the values that the registry
// holds: control characters in the file's own form, every number alike, a switched-off port named,
// and the last line of a name counting wherever it stands.

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/child_process.h"
#include "tests/support/ftp_client.h"
#include "tests/support/reserved_port.h"
#include "tests/support/scratch_home.h"
#include "tests/support/server_process.h"
#include "tests/support/wait.h"

namespace harbix::test {
namespace {

using testing::HasSubstr;

// HarbixSummary is looked for in the folder of the server program, so the build has to put both
// there.
std::string GetSummaryProgram() {
  return (GetServerProgram().parent_path() / "HarbixSummary").string();
}

/// What the program wrote to standard error once it has written a whole line there, since it
/// says its lines after the port opens.
std::string GetFirstLines(CChildProcess& program) {
  // The text is read from a running program, so without the wait the test could see nothing or
  // half a line. Callers compare the result as a whole, which also shows that no other message
  // came before the expected one.
  WaitUntil([&] { return program.GetErrors().ends_with('\n'); });
  return program.GetErrors();
}

std::string OnLine(int number) {
  return "Harbix: " + RegistryPath().string() + ", line " + std::to_string(number) + ": ";
}

TEST(StartValuesTest, ShowsControlCharactersInValuesAsTheRegistryWritesThem) {
  // The summary and the server program are expected to end their messages with the same words, so
  // both checks share this tail.
  const std::string no_folder =
      "\", which is no folder of the device: every client gets 550 on /pub";
  // %00, %07, %1B and %7F are NUL, BEL, escape and DEL. Written raw, the escape followed by [2J
  // would clear a terminal, so the quoted value has to keep the percent form of the file.
  const struct {
    std::string root;  ///< As the file writes it.
  } cases[] = {{"\\My Documents\\%00"}, {"\\My Documents\\%1B[2J"}, {"\\My%07Documents\\%7F"}};
  for (const auto& [root] : cases) {
    // The port is declared before the programs that use it, so it is released after they are gone.
    const CReservedPort port;
    WriteRegistryForPort(port, "SysRootFolder=" + root + "\n");
    CChildProcess summary({GetSummaryProgram()});
    // An unusable root folder is reported but is no failure: the exit code stays 0 and the other
    // lines of the summary still follow.
    EXPECT_EQ(summary.Wait(), 0) << summary.GetErrors();
    const std::string quoted = "SysRootFolder is \"" + root + no_folder;
    // The line breaks at both ends pin a whole line, so a control character that slipped through
    // or text added behind the message would fail the check.
    EXPECT_THAT(summary.GetOutput(), HasSubstr("\nFolder:     none: " + quoted + "\n")) << root;
    EXPECT_THAT(summary.GetOutput(), HasSubstr("\nLogins:     ")) << root;
    EXPECT_THAT(summary.GetOutput(), HasSubstr("\nSettings:   " + RegistryPath().string() + "\n"))
        << root;

    const auto program = StartProgram(port);
    EXPECT_EQ(GetFirstLines(*program), "Harbix: " + quoted + "\n") << root;
  }

  // A value that keeps the program from starting is quoted the same way, and so is a name.
  const struct {
    std::string lines;
    std::string error;
  } refused[] = {
      {"AnonWrite=%00false\n",
       "Harbix: AnonWrite is \"%00false\", which is neither true nor false\n"},
      {"SysIdleTimeout=5%1B\n",
       "Harbix: SysIdleTimeout is \"5%1B\", which is not a whole number\n"},
  };
  // These values are fatal, unlike the folder above: both programs end with 1.
  for (const auto& [lines, error] : refused) {
    const CReservedPort port;
    WriteRegistryForPort(port, lines);
    CChildProcess summary({GetSummaryProgram()});
    EXPECT_EQ(summary.Wait(), 1) << lines;
    // The summary is expected to judge the settings before it prints, so no half of it reaches
    // standard output.
    EXPECT_EQ(summary.GetOutput(), "") << lines;
    const auto program = StartProgram(port);
    // The program ends by itself here, so the test waits for its end instead of for a line, and
    // then has the complete error text.
    EXPECT_EQ(program->Wait(), 1) << lines;
    EXPECT_EQ(program->GetErrors(), error) << lines;
  }
  const CReservedPort port;
  WriteRegistryForPort(port, "Sys%1BName=Dock\n");
  const auto program = StartProgram(port);
  EXPECT_EQ(GetFirstLines(*program), OnLine(3) +
                                         "no setting is named \"Sys%1BName\" (names are "
                                         "case-sensitive), so the line changes nothing\n");
}

TEST(StartValuesTest, TheSummaryEndsWithAFailureWhenItCannotBeWrittenWhole) {
  const CReservedPort port;
  WriteRegistryForPort(port, "");
  // The shell receives the program's path as $0, so spaces in it do no harm, and exec makes the
  // exit code that of the summary itself. Writing to /dev/full fails as on a full disk, which
  // buffered output may notice only when it is flushed.
  CChildProcess summary({"sh", "-c", "exec \"$0\" >/dev/full", GetSummaryProgram()});
  EXPECT_EQ(summary.Wait(), 1);
}

TEST(StartValuesTest, ReadsASignedPortAsEveryOtherNumber) {
  const CReservedPort port;
  // The file is written by hand because the port's own line must carry the plus sign.
  WriteHostFile(RegistryPath(), std::string(SETTINGS_HEADING) + "NetTcpPort=+" +
                                    std::to_string(port.Get()) + "\nNetMaxConnection=+2\n");
  CChildProcess summary({GetSummaryProgram()});
  EXPECT_EQ(summary.Wait(), 0) << summary.GetErrors();
  // The sign is read as part of the number and is not repeated: the address shows the bare port.
  EXPECT_THAT(summary.GetOutput(),
              HasSubstr("Address:    ftp://localhost:" + std::to_string(port.Get()) + "/pub/ "));

  const auto program = StartProgram(port);
  CFtpClient client(port.Get());
  EXPECT_EQ(client.GetGreeting().code, 220);
  // Checked after the greeting, when the program has read its settings: neither signed value may
  // draw a complaint.
  EXPECT_EQ(program->GetErrors(), "");
}

TEST(StartValuesTest, AClosedPortIsNamedAndLetsNobodyLogIn) {
  const CReservedPort port;
  WriteRegistryForPort(port, "NetTcpPortState=false\n");
  // One reason serves three places: the Address line, the Logins line and the message of the
  // server program.
  const std::string closed =
      "NetTcpPortState is \"false\", so the service opens no port: no client can connect";
  CChildProcess summary({GetSummaryProgram()});
  EXPECT_EQ(summary.Wait(), 0) << summary.GetErrors();
  EXPECT_THAT(summary.GetOutput(), HasSubstr("Address:    none: " + closed + "\n"));
  EXPECT_THAT(summary.GetOutput(), HasSubstr("\nLogins:     nobody: " + closed + "\n"));

  // Nothing will listen on this port, so the test waits for the message instead of for a
  // connection.
  CChildProcess program({GetServerProgram()});
  EXPECT_EQ(GetFirstLines(program), "Harbix: " + closed + "\n");
  // Order matters: the program says its lines after it would have opened a port, so once the
  // message is there, a missing listener is no longer a matter of time.
  EXPECT_TRUE(program.IsRunning());
  EXPECT_FALSE(port.HasListener());
}

TEST(StartValuesTest, APowerTimeOutGivenTwiceCountsWithItsLastLine) {
  const std::string power = "[SYSTEM\\Power]\n";
  {
    const CReservedPort port;
    WriteRegistryForPort(port, power + "BatteryIdleTimeout=abc\nBatteryIdleTimeout=60\n");
    CChildProcess summary({GetSummaryProgram()});
    EXPECT_EQ(summary.Wait(), 0) << summary.GetErrors();
    const auto program = StartProgram(port);
    EXPECT_EQ(CFtpClient(port.Get()).GetGreeting().code, 220);
    EXPECT_EQ(GetFirstLines(*program), OnLine(4) +
                                           "\"BatteryIdleTimeout\" is given again below the same "
                                           "heading on line 5, which counts instead, so this line "
                                           "changes nothing\n");
  }
  const CReservedPort port;
  // With the lines swapped, abc counts. The program must refuse to start and not fall back to the
  // readable 60 above it.
  WriteRegistryForPort(port, power + "BatteryIdleTimeout=60\nBatteryIdleTimeout=abc\n");
  const auto program = StartProgram(port);
  EXPECT_EQ(program->Wait(), 1);
  EXPECT_EQ(program->GetErrors(),
            "Harbix: BatteryIdleTimeout is \"abc\" below [SYSTEM\\Power], which is not a whole "
            "number\n");
}

}  // namespace
}  // namespace harbix::test
