/*
 * Drives the installer's windows as a user would, from the agreement to a running server. Each
 * test registers a manager in the scratch registry, or leaves it out, then runs CTolvaneApp
 * through RunTolvane with steps that click and answer the windows as they open. The installer
 * hands the manager the path of TarvelFTP.inf in the current directory, so the directory is part
 * of each test's input. The last tests run the real manager.
 */
#include <filesystem>

#include <QLabel>
#include <QPlainTextEdit>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "installer/tolvane_app.h"
#include "platform/app_manager/registration.h"
#include "platform/core/registry.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_home.h"
#include "tests/support/server_process.h"
#include "tests/support/widgets.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;

void Accept(QWidget& agreement) {
  Click(agreement, "accept");
}

/// Runs the installer in a scratch folder, which has no package.
class TolvaneTest : public testing::Test {
 protected:
  TolvaneTest() { fs::current_path(ScratchPath()); }
  ~TolvaneTest() override { fs::current_path(first_directory_); }

  static void RunTolvane(const ModalStep& step) {
    RunModal([] { EXPECT_EQ(CTolvaneApp().Run(), EXIT_SUCCESS); }, {step});
  }

  // Expects a failure that the installer finds itself: it shows the message and keeps its window
  // open for another try.
  static void ExpectFailure(const std::string& message) {
    RunTolvane([&](QWidget& setup) {
      Click(setup, "install", {Accept, AnswerMessage(message)});
      EXPECT_TRUE(setup.isVisible());
    });
  }

  static void RegisterManager(const std::string& path) {
    ASSERT_TRUE(os::WriteRegistryKey(os::APP_MANAGER_KEY, {{u"", FromCodePage(path)}}));
  }

  /// Registers a manager that leaves its arguments in `arguments_`.
  void RegisterRecordingManager() {
    // The arguments go to a second file that is renamed when complete, so a test that waits for
    // the name never reads half of them.
    WriteHostFile(ScratchPath("manager"), R"(#!/bin/sh
printf '[%s]' "$@" > "$0.part" && mv "$0.part" "$0.arguments")");
    fs::permissions(ScratchPath("manager"), fs::perms::owner_all);
    RegisterManager(ScratchPath("manager"));
  }

  // Members are initialised before the constructor's body runs, so this still holds the directory
  // from before the fixture moved away.
  const fs::path first_directory_ = fs::current_path();
  const fs::path arguments_ = ScratchPath("manager.arguments");
};

TEST_F(TolvaneTest, WithoutAcceptNothingIsLookedUp) {
  // No manager is registered in this test, so going on after a refusal would bring up an error
  // message instead of leaving the window as it was.
  const ModalStep decline = [](QWidget& agreement) {
    EXPECT_EQ(agreement.windowTitle(), "License Agreement");
    const auto& text = Find<QPlainTextEdit>(agreement, "agreement");
    EXPECT_FALSE(text.toPlainText().isEmpty());
    EXPECT_TRUE(text.isReadOnly());
    Click(agreement, "decline");
    EXPECT_FALSE(agreement.isVisible());
  };
  RunTolvane([&](QWidget& setup) {
    EXPECT_EQ(setup.windowTitle(), "Tarvel FTP Setup");
    EXPECT_FALSE(Find<QLabel>(setup, "picture").pixmap().isNull());
    Click(setup, "install", {decline});
    // Closing the agreement counts as declining it.
    Click(setup, "install", {[](QWidget& agreement) { agreement.close(); }});
    EXPECT_TRUE(setup.isVisible());
    Click(setup, "exit");
    EXPECT_FALSE(setup.isVisible());
  });
}

TEST_F(TolvaneTest, SaysWhenNoManagerIsRegistered) {
  ExpectFailure("VornFTP Server requires ActiveSync to be installed!");
}

TEST_F(TolvaneTest, SaysWhenTheRegistrationIsOfNoUse) {
  const std::string message = "CEAppMgr is not correctly installed!";
  // The key exists here, but the manager's path belongs in its unnamed value, so the message
  // differs from that for a missing key.
  ASSERT_TRUE(os::WriteRegistryKey(os::APP_MANAGER_KEY, {{u"Path", u"/bin/true"}}));
  ExpectFailure(message);

  RegisterManager(std::string(252, '/') + "bin/true");  // 260 bytes are too many.
  ExpectFailure(message);
  // 251 slashes and the 8 characters of bin/true make 259, the longest path taken. Repeated
  // slashes count as one, so it still names /bin/true.
  RegisterManager(std::string(251, '/') + "bin/true");
  RunTolvane([](QWidget& setup) { Click(setup, "install", {Accept}); });
}

// Here the registration looks usable and the start itself fails. The report then comes from the
// shell, and the installer's window closes all the same, unlike in ExpectFailure.
TEST_F(TolvaneTest, TheShellReportsAManagerThatWillNotStart) {
  const std::pair<std::string, std::string> cases[] = {
      {ScratchPath("missing"),
       "Cannot start \"" + ScratchPath("missing").native() + "\": No such file or directory."},
      {"", "Cannot start \"\": No such file or directory."},
      {ScratchPath(), "Permission denied"},
  };
  for (const auto& [path, expected] : cases) {
    RegisterManager(path);
    const std::string& report = expected;  // A lambda may not take a structured binding.
    RunTolvane([&](QWidget& setup) {
      Click(setup, "install", {Accept, AnswerMessage(report)});
      EXPECT_FALSE(setup.isVisible());
    });
  }
}

TEST_F(TolvaneTest, SaysWhenTheCurrentDirectoryCannotBeTaken) {
  RegisterRecordingManager();
  // Removing the directory the process stands in leaves it without a path that could be looked up.
  // The manager is registered first so that the directory is the one thing wrong.
  fs::create_directory("gone");
  fs::current_path("gone");
  fs::remove(ScratchPath("gone"));
  ExpectFailure("Setup error!");

  // 255 characters is the longest name that common file systems take. The directory is real and
  // can be entered, but with the scratch path in front its path is too long for the installer.
  const fs::path too_long = ScratchPath(std::string(255, 'x'));
  fs::create_directory(too_long);
  fs::current_path(too_long);
  ExpectFailure("Setup error!");
}

TEST_F(TolvaneTest, PassesTheDescriptionAsOneArgumentAndEnds) {
  RegisterRecordingManager();
  fs::create_directory("a \"b\" c");
  fs::current_path("a \"b\" c");
  RunTolvane([](QWidget& setup) {
    PressKey(setup, Qt::Key_Return, {Accept});
    EXPECT_FALSE(setup.isVisible());
  });

  // The manager is a process of its own and may still be running when the installer has ended, so
  // its record has to be awaited.
  ASSERT_TRUE(ProcessEventsUntil([&] { return fs::exists(arguments_); }));
  EXPECT_EQ(ReadHostFile(arguments_), "[" + fs::current_path().native() + "/TarvelFTP.inf]");
}

TEST_F(TolvaneTest, TheManagerReportsAMissingDescription) {
  CChildProcess manager({APP_MANAGER_PROGRAM, "TarvelFTP.inf"});
  EXPECT_EQ(manager.Wait(), EXIT_FAILURE);
  EXPECT_THAT(manager.GetErrors(), testing::HasSubstr("Cannot read \"TarvelFTP.inf\""));
}

std::string Download(const CServerProcess& server, const std::string& path) {
  // The --noproxy option keeps a proxy set in the environment from catching requests to the local
  // server. Errors are still printed, so that a failed download can be explained.
  CChildProcess curl({"curl", "--silent", "--show-error", "--noproxy", "*", server.GetUrl(path)});
  EXPECT_EQ(curl.Wait(), 0) << curl.GetErrors();
  return curl.GetOutput();
}

TEST_F(TolvaneTest, InstallsAServerAndReplacesItWhileItRuns) {
  // The folder's name is full of characters that a shell, a format string or a quoting step would
  // treat specially, so a path passed on carelessly fails to be found.
  const fs::path package = ScratchPath("my package; $(touch x) `id` 'a' \"b\" \\ * %s & é");
  fs::copy(PACKAGE_FOLDER, package);
  fs::current_path(package);
  EXPECT_TRUE(fs::exists("Tolvane"));
  ASSERT_EQ(CChildProcess({APP_MANAGER_PROGRAM, "--register"}).Wait(), 0);

  const fs::path program = DevicePath("Program Files/Tarvel FTP/Harbix");
  RunTolvane([](QWidget& setup) { Click(setup, "install", {Accept}); });
  ASSERT_TRUE(ProcessEventsUntil([&] { return fs::exists(program); }));
  WriteHostFile(DevicePath("My Documents/a.txt"), "text");
  CServerProcess server({}, program);
  EXPECT_EQ(Download(server, "pub/a.txt"), "text");

  // Bytes behind a program's end do no harm, and they tell this version from the first.
  const std::string newer = ReadHostFile("Harbix") + "newer";
  WriteHostFile(package / "Harbix", newer);
  // Linux refuses writes to the file of a running program, so the install must put a new file in
  // its place. The running server keeps the old one, and answers below as before.
  ASSERT_EQ(CChildProcess({APP_MANAGER_PROGRAM, "TarvelFTP.inf"}).Wait(), 0);
  EXPECT_EQ(fs::file_size(program), newer.size());
  EXPECT_EQ(Download(server, "pub/a.txt"), "text");

  server.Stop();
  server.Start();  // It finds its port in the settings of before.
  EXPECT_EQ(Download(server, "pub/a.txt"), "text");
}

}  // namespace
}  // namespace harbix::test
