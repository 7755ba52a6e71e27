// HarbixSummary's Logins line beside what a named user then gets from the built program.

#include <filesystem>
#include <functional>
#include <string>

#include <gmock/gmock.h>

#include "app/users/user_file.h"
#include "tests/support/child_process.h"
#include "tests/support/ftp_client.h"
#include "tests/support/reserved_port.h"
#include "tests/support/scratch_home.h"
#include "tests/support/server_process.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Each case runs with and without anonymous login. The summary's promise is compared first, then a
// real login as ann must end the way the summary said.
TEST(SummaryLoginsTest, PromisesNamedUsersOnlyWhenOneCanLogIn) {
  const UserRecord ann{u"ann", MakeVerifier(u"secret"), 0};
  // Builds the words for the user file that the messages share; the value is quoted as the setting
  // writes it, with device backslashes.
  const auto file = [](const std::string& setting) {
    return "the user file, PasswordFile \"" + setting + "\", ";
  };
  const std::string default_file = "\\Windows\\TarvelFTP.dat";
  const struct {
    std::string lines;
    // Runs after the default user file has been removed, so a case that prepares nothing starts
    // without one. In the second case ann is in the default file while PasswordFile names another,
    // so she must not count.
    std::function<void()> prepare;
    std::string reason;  ///< Why no named user can log in; empty when ann can.
  } cases[] = {
      {"", [] {}, file(default_file) + "does not exist; users are added under Tools > Settings"},
      {"PasswordFile=\\Windows\\users.dat\n",
       [&] { ASSERT_TRUE(WriteUserFile(u"\\Windows\\TarvelFTP.dat", {ann})); },
       file("\\Windows\\users.dat") + "does not exist; users are added under Tools > Settings"},
      {"", [] { ASSERT_TRUE(WriteUserFile(u"\\Windows\\TarvelFTP.dat", {})); },
       file(default_file) + "holds no user"},
      {"", [] { WriteHostFile(DevicePath("Windows/TarvelFTP.dat"), "junk"); },
       file(default_file) + "is not one that the program can read"},
      {"",
       [] {
         // Neither record can be used: one has a password but no name, and bob has a name but an
         // empty verifier. The file is readable and not empty, so the message must differ from
         // that for a file without users.
         ASSERT_TRUE(WriteUserFile(u"\\Windows\\TarvelFTP.dat",
                                   {{u"", MakeVerifier(u"secret"), 0}, {u"bob", {}, 0}}));
       },
       "no user in " + file(default_file) + "has both a name and a password"},
      {"", [&] { ASSERT_TRUE(WriteUserFile(u"\\Windows\\TarvelFTP.dat", {ann})); }, ""},
  };
  for (const auto& [lines, prepare, reason] : cases) {
    for (const bool anonymous : {true, false}) {
      // Clears what the previous round left; removing a file that does not exist is no error here.
      fs::remove(DevicePath("Windows/TarvelFTP.dat"));
      prepare();
      const CReservedPort port;
      // No pause after the refusal of a wrong login.
      WriteRegistryForPort(port,
                           lines + "SysCmdTimeout=0\n" + (anonymous ? "" : "SysAnonState=false\n"));
      CChildProcess summary({(GetServerProgram().parent_path() / "HarbixSummary").string()});
      EXPECT_EQ(summary.Wait(), 0) << summary.GetErrors();
      std::string logins;
      if (anonymous) {
        // When anonymous users are let in, named users come on a second line, indented by 12
        // columns to stand below the text after "Logins:".
        logins = "\n            and " +
                 (reason.empty() ? "the users added under Tools > Settings"
                                 : "no named user: " + reason) +
                 "\n";
      } else {
        logins = "\nLogins:     " +
                 (reason.empty() ? "only the users added under Tools > Settings"
                                 : "nobody: SysAnonState is not true, and no named user can "
                                   "log in: " +
                                       reason) +
                 "\n";
      }
      EXPECT_THAT(summary.GetOutput(), HasSubstr(logins)) << lines << reason;

      const auto program = StartProgram(port);
      // USER gets 331 whether or not ann exists, so the reply to PASS alone decides: 230 where no
      // reason was given, otherwise 530.
      CFtpClient(port.Get())
          .Converse({{"USER ann", 331}, {"PASS secret", reason.empty() ? 230 : 530}});
    }
  }
}

}  // namespace
}  // namespace harbix::test
