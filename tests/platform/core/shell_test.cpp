/*
 * Starts real shell scripts and moves real files about, then looks at the host folders for the
 * result. Programs are checked by what they write: their arguments, their working folder and
 * whether the caller waited for them. File operations are checked by what is left behind, both
 * after success and after a failure halfway through a list.
 */
#include "platform/core/shell.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/platform/core/host_folders.h"
#include "tests/support/full_disk.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

void WriteScript(const fs::path& path, const std::string& commands) {
  WriteHostFile(path, "#!/bin/sh\n" + commands + "\n");
  fs::permissions(path, fs::perms::owner_all);
}

TEST(StartProgramTest, OnlyBlanksAndQuotesHaveAMeaning) {
  // The script puts each argument in angle brackets, so an empty one shows as <> and blanks inside
  // quotes stay visible. It writes to a relative path, which puts the file in the working folder
  // that was asked for.
  WriteScript(DevicePath("bin/show"), "printf '<%s>' \"$@\" > out");
  ASSERT_TRUE(os::StartProgram(u"\\bin\\show", u" a  \"b c\"d \"\" $HOME;* \\é", u"\\Windows",
                               os::Wait::UntilExit));
  EXPECT_EQ(ReadHostFile(DevicePath("Windows/out")), "<a><b cd><><$HOME;*><\\é>");
}

TEST(StartProgramTest, NeedNotWait) {
  // The child cannot end before we have read from the pipe.
  ASSERT_EQ(mkfifo(ScratchPath("pipe").c_str(), 0600), 0);
  WriteScript(ScratchPath("greet"), "printf hello > pipe");
  // The script's path is relative to the test's own folder while the program is to run in the
  // scratch folder, so both must be resolved correctly. Waiting for the exit would hang, because
  // opening the pipe for writing blocks until the read below opens the other end.
  ASSERT_TRUE(
      os::StartHostProgram(fs::relative(ScratchPath("greet")), {}, ScratchPath(), os::Wait::No));
  EXPECT_EQ(ReadHostFile(ScratchPath("pipe")), "hello");
}

TEST(StartProgramTest, ReportsWhatCannotStart) {
  WriteScript(DevicePath("bin/fails"), "exit 1");
  WriteHostFile(DevicePath("bin/text"), "exit 0");
  fs::create_symlink("fails", DevicePath("bin/link"));
  EXPECT_TRUE(os::StartProgram(u"\\bin\\fails", u"", u"", os::Wait::UntilExit));
  // The four cases are a missing file, a file without the right to execute, a symbolic link and a
  // folder. The link is refused although its target has just been started.
  for (const char16_t* program : {u"\\bin\\missing", u"\\bin\\text", u"\\bin\\link", u"\\bin"}) {
    EXPECT_FALSE(os::StartProgram(program, u"", u"", os::Wait::UntilExit)) << ToCodePage(program);
  }
  EXPECT_FALSE(os::StartHostProgram(DevicePath("bin/fails"), {}, ScratchPath("no"), os::Wait::No));
}

TEST(ShellFilesTest, CopiesRenamesAndDeletesTrees) {
  const std::string contents = RandomBytes(200'000);
  WriteHostFile(DevicePath("tree/sub/big"), contents);
  WriteHostFile(DevicePath("key"), "key");
  fs::permissions(DevicePath("key"), OWNER_ONLY);

  // The tree is copied into one of its own subfolders, which must not go on copying its own copy.
  // The big file then also exists as tree/sub/tree/sub/big, and the rename turns that into
  // moved/tree/sub/big.
  ASSERT_TRUE(os::ShellCopy({u"\\tree\\", u"\\key"}, u"\\tree\\sub"));
  ASSERT_TRUE(os::ShellRename(u"\\tree\\sub", u"\\moved"));
  EXPECT_EQ(ReadHostFile(DevicePath("moved/tree/sub/big")), contents);
  EXPECT_EQ(fs::status(DevicePath("moved/key")).permissions(), OWNER_ONLY);

  ASSERT_TRUE(os::ShellDelete({u"\\moved", u"\\tree", u"\\key"}));
  EXPECT_EQ(ListHostFolder(DevicePath()), (Names{"My Documents", "Program Files", "Windows"}));
}

TEST(ShellFilesTest, StopsAtAFailureWithoutHarm) {
  WriteHostFile(DevicePath("a"), "new");
  WriteHostFile(DevicePath("b"), "too long");
  WriteHostFile(DevicePath("target/a"), "old");
  // The missing name comes first, so the call must give up before it gets to \a.
  EXPECT_FALSE(os::ShellDelete({u"\\missing", u"\\a"}));
  EXPECT_FALSE(os::ShellCopy({u"\\a", u"\\b"}, u"\\target"));
  {
    // The limit of 4 bytes cuts off the copy of \b, which holds 8. The listing below then shows
    // that no partial file stays in the target.
    const CFullDisk disk(4);
    EXPECT_FALSE(os::ShellCopy({u"\\b"}, u"\\target"));
  }
  EXPECT_EQ(ReadHostFile(DevicePath("a")), "new");
  EXPECT_EQ(ReadHostFile(DevicePath("target/a")), "old");
  EXPECT_EQ(ListHostFolder(DevicePath("target")), Names{"a"});
}

}  // namespace
}  // namespace harbix::test
