/*
 * Installs small packages into a scratch device folder and compares the whole folder with what it
 * should hold. The fixture first puts an older program and the owner's key there, and Install
 * writes a description, loads the package and installs it. The rule under test is all or nothing:
 * a package that fails anywhere leaves the folder exactly as it was.
 */
#include "platform/app_manager/installation.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::ThrowsMessage;

using Files = std::map<std::string, std::string>;

class InstallationTest : public testing::Test {
 protected:
  InstallationTest() {
    for (const auto& [name, contents] : before_) WriteHostFile(folder_ / name, contents);
    WriteHostFile(ScratchPath("package/Harbix"), "new");
    WriteHostFile(ScratchPath("package/read me.txt"), "notes");
    fs::permissions(ScratchPath("package/Harbix"), fs::perms::owner_all);
  }

  static fs::path Install(std::string_view description) {
    WriteHostFile(ScratchPath("package/setup.inf"), description);
    return os::InstallPackage(os::LoadPackage(ScratchPath("package/setup.inf")));
  }

  // Reads every entry, not just the expected names, so temporary files left behind by an install
  // would show up in the comparison.
  Files ReadFolder() const {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      files[entry.path().filename()] = ReadHostFile(entry.path());
    }
    return files;
  }

  bool IsExecutable(std::string_view name) const {
    return (fs::status(folder_ / name).permissions() & fs::perms::owner_exec) != fs::perms::none;
  }

  const fs::path folder_ = DevicePath("Program Files/Tarvel FTP");
  const Files before_ = {{"Harbix", "old"}, {"server.key", "the owner's"}};
};

TEST_F(InstallationTest, ReplacesTheListedFilesOnly) {
  // The description mixes a comment, an empty line, CRLF endings, outer spaces and a last line
  // without an ending. The space inside "read me.txt" must survive the trimming.
  EXPECT_EQ(Install("; Notes\r\n\r\n[Files]\r\n  Harbix \r\nread me.txt"), folder_);
  EXPECT_EQ(ReadFolder(),
            (Files{{"Harbix", "new"}, {"read me.txt", "notes"}, {"server.key", "the owner's"}}));
  // The two files differ in their permissions within the package, and the installed copies keep
  // that difference.
  EXPECT_TRUE(IsExecutable("Harbix"));
  EXPECT_FALSE(IsExecutable("read me.txt"));
}

TEST_F(InstallationTest, ABadPackageChangesNothing) {
  // The outside file really exists, so the names that lead to it are refused for where they point
  // and not because nothing is there.
  WriteHostFile(ScratchPath("outside"), "private");
  WriteHostFile(ScratchPath("package/server.key"), "the maker's");
  fs::create_symlink("../outside", ScratchPath("package/link"));
  fs::create_directory(ScratchPath("package/folder"));
  // Opening a pipe to read would wait for a writer that never comes, so it must be recognised
  // before it is read.
  ASSERT_EQ(mkfifo(ScratchPath("package/pipe").c_str(), S_IRWXU), 0);

  // Harbix is valid and listed first, so an install that copied files as it went would already
  // have replaced it when the second entry fails.
  const std::string start = "[Files]\nHarbix\n";
  // The explicit length of 8 keeps the zero byte and the x behind it. Without it the string would
  // end at Harbix and be reported as a repeated name.
  const std::pair<std::string, std::string> cases[] = {
      {"", "setup.inf lists no files"},
      {"[Files]\n", "setup.inf lists no files"},
      {"Harbix\n", "Line 1 of setup.inf stands before"},
      {start + "[Other]", "Line 3 of setup.inf is an unexpected heading"},
      {start + "Harbix", "repeats a name"},
      {start + "../outside", "names no file in the package"},
      {start + "..\\outside", "names no file in the package"},
      {start + "..", "names no file in the package"},
      {start + ScratchPath("outside").native(), "names no file in the package"},
      {start + std::string("Harbix\0x", 8), "names no file in the package"},
      {start + "link", "is a link"},
      {start + "pipe", "special file"},
      {start + "folder", "Is a directory"},
      {start + "missing", "missing\": No such file"},
      {start + "server.key", "may not hold certificates or keys"},
  };
  for (const auto& each : cases) {
    EXPECT_THAT([&] { Install(each.first); },
                ThrowsMessage<os::CPackageException>(HasSubstr(each.second)));
    EXPECT_EQ(ReadFolder(), before_) << each.first;
  }
}

TEST_F(InstallationTest, OneFileThatCannotBeReplacedHoldsBackAll) {
  WriteHostFile(folder_ / "read me.txt", "kept");
  // Read permission is left so that ReadFolder can still compare the contents. Harbix comes first
  // in the list and could be replaced, yet must stay old.
  fs::permissions(folder_ / "read me.txt", fs::perms::owner_read);
  const Files before = ReadFolder();

  EXPECT_THAT([] { Install("[Files]\nHarbix\nread me.txt"); },
              ThrowsMessage<os::CPackageException>(HasSubstr("Cannot install \"read me.txt\"")));
  EXPECT_EQ(ReadFolder(), before);
}

}  // namespace
}  // namespace harbix::test
