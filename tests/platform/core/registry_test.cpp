#include "platform/core/registry.h"

#include <sys/stat.h>

#include <thread>

#include <gtest/gtest.h>

#include "platform/core/format.h"
#include "platform/core/home.h"
#include "tests/platform/core/host_folders.h"
#include "tests/support/full_disk.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

fs::path RegistryFile() {
  return os::GetHomeDirectory() / "registry.ini";
}

TEST(RegistryTest, ReadsWhatAPersonWrote) {
  WriteHostFile(RegistryFile(),
                "\xEF\xBB\xBF[Apps\\One] \r\n"
                "Port=21\r\n"
                "  # Port=22\n"
                "damaged\n"
                "[damaged=too\n"
                "=nameless\n"
                "Folder= \\100% a=b%41%0a\\ \n"
                "[Apps\\Two]\n"
                "Port=23\n"
                "[apps\\ONE]\n"
                "port=24\n"
                "Port=25\n"
                "@=unnamed");
  EXPECT_EQ(os::ReadRegistryKey(u"\\APPS\\one"),
            (RegistryValues{{u"Port", u"25"},
                            {u"Folder", u" \\100% a=b%41\n\\ "},
                            {u"port", u"24"},
                            {u"", u"unnamed"}}));
  EXPECT_EQ(os::ReadRegistryKey(u"Apps"), RegistryValues{});
  EXPECT_EQ(os::ReadRegistryKey(u"App"), std::nullopt);
}

TEST(RegistryTest, AnyNameAndTextComeBack) {
  RegistryValues values;
  for (const CString& text : CStringList{u"", u"@", u"a=b", u"%0A", u"x\r\n[Other]\r", u"; c",
                                         u" #c", u"[k]", u" é😀 ", FromCodePage("\xFF")}) {
    values.push_back({text, text});
  }
  ASSERT_TRUE(os::WriteRegistryKey(u"Odd]\n%25", values));
  EXPECT_EQ(os::ReadRegistryKey(u"Odd]\n%25"), values);
  EXPECT_EQ(fs::status(RegistryFile()).permissions(), OWNER_ONLY);
}

TEST(RegistryTest, AChangeTouchesOnlyItsOwnLines) {
  WriteHostFile(RegistryFile(), "; top\n[A]\nx=1\njunk\xFF\ny=2\n\n; next\n[A\\B]\nz=3\n[AB]\nk=4");
  ASSERT_TRUE(os::WriteRegistryKey(u"\\a", {{u"new", u"5"}, {u"x", u"6"}}));
  EXPECT_EQ(ReadHostFile(RegistryFile()),
            "; top\n[A]\nx=6\njunk\xFF\ny=2\nnew=5\n\n; next\n[A\\B]\nz=3\n[AB]\nk=4\n");

  ASSERT_TRUE(os::ReplaceRegistryKey(u"A", {{u"only", u"7"}}));
  EXPECT_EQ(ReadHostFile(RegistryFile()), "; top\n[A]\nonly=7\njunk\xFF\n\n; next\n[AB]\nk=4\n");

  ASSERT_TRUE(os::DeleteRegistryKey(u"A"));
  ASSERT_TRUE(os::DeleteRegistryKey(u"Missing"));
  ASSERT_TRUE(os::WriteRegistryKey(u"\\Empty", {}));
  EXPECT_EQ(ReadHostFile(RegistryFile()), "; top\njunk\xFF\n\n; next\n[AB]\nk=4\n\n[Empty]\n");
}

TEST(RegistryTest, AFailedSaveLeavesTheOldFileWhole) {
  WriteHostFile(RegistryFile(), "[A]\nx=1\n");
  {
    const CFullDisk disk(4);
    EXPECT_FALSE(os::ReplaceRegistryKey(u"A", {{u"x", u"2"}}));
  }
  MakeReadOnly(RegistryFile());
  EXPECT_FALSE(os::DeleteRegistryKey(u"A"));
  EXPECT_EQ(ReadHostFile(RegistryFile()), "[A]\nx=1\n");
  EXPECT_EQ(ListHostFolder(os::GetHomeDirectory()), (Names{"device", "registry.ini"}));
}

TEST(RegistryTest, AFileThatCannotBeReadIsNotWrittenOver) {
  ASSERT_FALSE(os::PrepareHome());
  ASSERT_EQ(mkfifo(RegistryFile().c_str(), 0600), 0);
  EXPECT_EQ(os::ReadRegistryKey(u"A"), std::nullopt);
  EXPECT_FALSE(os::WriteRegistryKey(u"A", {}));
  EXPECT_TRUE(fs::is_fifo(RegistryFile()));
}

TEST(RegistryTest, WritersAtTheSameTimeLoseNothing) {
  constexpr size_t WRITERS = 8;
  std::vector<std::jthread> writers(WRITERS);
  for (size_t i = 0; i < WRITERS; ++i) {
    writers[i] = std::jthread([i] { os::WriteRegistryKey(u"A", {{Format("{}", i), u""}}); });
  }
  writers.clear();
  EXPECT_EQ(os::ReadRegistryKey(u"A").value_or(RegistryValues{}).size(), WRITERS);
}

}  // namespace
}  // namespace harbix::test
