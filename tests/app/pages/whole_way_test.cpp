// From a new home to a secured transfer, by way of the dialogs and the built program.

#include <QAction>
#include <gmock/gmock.h>

#include "app/shell/harbix_app.h"
#include "platform/core/home.h"
#include "tests/app/pages/wizard_steps.h"
#include "tests/support/scratch_home.h"
#include "tests/support/server_process.h"

namespace harbix::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr const char* PASSWORD = "hunter42";
constexpr const char* PASS_PHRASE = "open sesame";

void AddAnna(QWidget& profile) {
  Type(profile, "user_name", "anna");
  Type(profile, "password", PASSWORD);
  Click(profile, "right_write");
  Click(profile, "ok");
}

void SetUpUserAndTls(QWidget& sheet) {
  SelectTab(sheet, "Users");
  Click(sheet, "new_user", {AddAnna});
  SelectTab(sheet, "Security");
  Click(sheet, "enable_tls");
  Click(sheet, "create", {PassStep1("server", PASS_PHRASE), PassStep2});
  Click(sheet, "ok", {AnswerMessage(RESTART_MESSAGE)});
}

/// Runs curl as Anna, insisting on TLS with the wizard's certificate. Returns its exit status.
int RunCurl(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {
      "curl",       "--silent",
      "--ssl-reqd", "--ipv4",
      "--noproxy",  "*",
      "--cacert",   DevicePath("Program Files/Tarvel FTP/server.crt"),
      "--user",     std::string("anna:") + PASSWORD};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return CChildProcess(command).Wait();
}

void ExpectNowhereInTheHome(const std::string& secret) {
  const CString wide = FromCodePage(secret);
  const std::string wide_bytes(reinterpret_cast<const char*>(wide.data()), 2 * wide.size());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(os::GetHomeDirectory())) {
    if (!entry.is_regular_file()) continue;
    const std::string contents = ReadHostFile(entry.path());
    EXPECT_THAT(contents, Not(HasSubstr(secret))) << entry.path();
    EXPECT_THAT(contents, Not(HasSubstr(wide_bytes))) << entry.path();
  }
}

TEST(WholeWayTest, ANewUserMovesAFileOverTls) {
  CServerProcess server;
  server.Stop();
  {
    // The same program in the same home, but within reach of the mouse.
    CHarbixApp program;
    ASSERT_TRUE(program.InitInstance());
    RunModal([&] { Find<QAction>(program.GetMainFrame(), "settings").trigger(); },
             {AnswerMessage("stop the FTP server", QMessageBox::Yes), SetUpUserAndTls});
  }
  server.Start();

  const std::string contents = RandomBytes(300'000);
  const std::string url = "ftp://localhost:" + std::to_string(server.GetPort()) + "/pub/a.bin";
  WriteHostFile(ScratchPath("up"), contents);
  ASSERT_EQ(RunCurl({"--upload-file", ScratchPath("up"), url}), 0);
  ASSERT_EQ(RunCurl({"--output", ScratchPath("down"), url}), 0);
  EXPECT_TRUE(ReadHostFile(DevicePath("My Documents/a.bin")) == contents);
  EXPECT_TRUE(ReadHostFile(ScratchPath("down")) == contents);

  ExpectNowhereInTheHome(PASSWORD);
  ExpectNowhereInTheHome(PASS_PHRASE);
}

}  // namespace
}  // namespace harbix::test
