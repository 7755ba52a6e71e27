#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/util/dial_up.h"
#include "foundation/util/input_panel.h"
#include "foundation/util/shell_helpers.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

void WriteScript(std::string_view name, const std::string& commands) {
  WriteHostFile(DevicePath(name), "#!/bin/sh\n" + commands);
  fs::permissions(DevicePath(name), fs::perms::owner_all);
}

TEST(ShellHelpersTest, AProgramWorksInItsOwnDirectory) {
  // The script writes to a relative path, so its output lands in bin only if the program was
  // started in that directory.
  WriteScript("bin/tool", R"(printf '[%s]' "$@" > arguments)");
  ASSERT_TRUE(LaunchProgram(u"\\bin\\", u"tool", u"a \"b c\"", os::Wait::UntilExit));
  EXPECT_EQ(ReadHostFile(DevicePath("bin/arguments")), "[a][b c]");
  EXPECT_FALSE(LaunchProgram(u"\\bin\\", u"missing", u"", os::Wait::No));
}

TEST(ShellHelpersTest, RenamesCopiesAndDeletes) {
  WriteHostFile(DevicePath("from/a"), "text");
  fs::create_directory(DevicePath("to"));
  EXPECT_TRUE(ShellRenameFile(u"\\from\\a", u"\\from\\b"));
  EXPECT_TRUE(ShellCopyFiles({u"\\from\\b"}, u"\\to"));
  // The folder still holds b, so deleting it has to take its contents along.
  EXPECT_TRUE(ShellDeleteFile(u"\\from"));
  EXPECT_EQ(ReadHostFile(DevicePath("to/b")), "text");
  EXPECT_FALSE(fs::exists(DevicePath("from")));
}

TEST(DialUpTest, NeedsADiallerAndANameThatCannotPassForOptions) {
  EXPECT_FALSE(StartDialUp(u"My Office"));

  // Opening a pipe to read waits for a writer, so the read at the end needs no polling for the
  // dialler, which may run on after StartDialUp returns.
  const fs::path pipe = DevicePath("Windows/rnaapp.exe.arguments");
  WriteScript("Windows/rnaapp.exe", R"(printf '[%s]' "$@" > "$0.arguments")");
  ASSERT_EQ(mkfifo(pipe.c_str(), S_IRWXU), 0);
  // The quote in this name would end the quoted argument and let -p through as an option of its
  // own.
  ASSERT_FALSE(StartDialUp(u"x\" -p \""));
  ASSERT_TRUE(StartDialUp(u"My Office"));
  EXPECT_EQ(ReadHostFile(pipe), "[-eMy Office][-m]");
}

// The fixture is itself the screen, so it must be unregistered before it goes, or the platform
// would keep a dangling pointer.
class InputPanelTest : public testing::Test, public CScreen {
 protected:
  InputPanelTest() { os::SetScreen(this); }
  ~InputPanelTest() override { os::SetScreen(nullptr); }

  WindowHandle GetMainWindow() override { return nullptr; }
  ScreenImage Capture() override { return {}; }
  uint32_t GetInputPanelFlags() override { return flags_; }
  void SetInputPanelFlags(uint32_t flags) override { flags_ = flags; }
  void RequestInputPanel(WindowHandle /*window*/, InputPanelWish wish) override {
    wishes_.push_back(wish);
  }

  uint32_t flags_ = 0;
  std::vector<InputPanelWish> wishes_;
};

TEST_F(InputPanelTest, IsRaisedWithTheWantedCompletion) {
  using enum InputPanelWish;
  EXPECT_EQ(ShowInputPanel(nullptr, /*word_completion=*/false), 0U);
  EXPECT_EQ(flags_, INPUT_PANEL_NO_COMPLETION);
  EXPECT_THAT(wishes_, ElementsAre(Unchanged, ForceDown, Up));

  ShowInputPanel(nullptr, /*word_completion=*/true);
  EXPECT_EQ(flags_, 0U);
}

// With the panel already up, even the completion flag stays as it was, although the call asks for
// no completion.
TEST_F(InputPanelTest, IsLeftAloneWhileItIsUp) {
  flags_ = INPUT_PANEL_ON;
  ShowInputPanel(nullptr, /*word_completion=*/false);
  EXPECT_TRUE(IsInputPanelUp());
  EXPECT_EQ(flags_, INPUT_PANEL_ON);
  EXPECT_THAT(wishes_, ElementsAre(InputPanelWish::Unchanged));
}

}  // namespace
}  // namespace harbix::test
