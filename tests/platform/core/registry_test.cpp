/*
 * Checks the registry, a text file of headings and name=value lines that people may edit by hand.
 * Most tests write the file through the host, read or change a key through the os functions, and
 * compare the result byte for byte. They hold saves to two promises: lines that a change does not
 * concern stay as they were, and a save that fails leaves the old file whole. The remaining tests
 * cover escaping, the size limit, links, unreadable files and writers on several threads.
 */
#include "platform/core/registry.h"

#include <sys/stat.h>

#include <thread>

#include <gmock/gmock.h>

#include "platform/core/format.h"
#include "platform/core/home.h"
#include "tests/platform/core/host_folders.h"
#include "tests/support/full_disk.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

TEST(RegistryTest, ReadsWhatAPersonWrote) {
  WriteHostFile(RegistryPath(),
                "\xEF\xBB\xBF[Apps\\One] \r\n"
                "Port=21\r\n"
                "  # Port=22\n"
                "\t; Port=23\n"
                " \n"
                "Folder = \\100% a=b%41%0a\\ \n"
                "\tBlanks\t=\t%20 kept%09 \n"
                "[Apps\\Two]\n"
                "Port=23\n"
                "  [apps\\ONE]\t\n"
                "port =24\n"
                "Port=25\n"
                "Empty =  \n"
                "@=unnamed");
  // Headings match in any case and their sections are merged, but Port and port are different
  // values. A repeated name keeps its first place and takes its last text, so Port is 25. %0a, %20
  // and %09 are decoded, while %41 and a percent sign without two hex digits stay as written.
  EXPECT_EQ(os::ReadRegistryKey(u"\\APPS\\one"), (RegistryValues{{u"Port", u"25"},
                                                                 {u"Folder", u"\\100% a=b%41\n\\"},
                                                                 {u"Blanks", u"  kept\t"},
                                                                 {u"port", u"24"},
                                                                 {u"Empty", u""},
                                                                 {u"", u"unnamed"}}));
  // Apps has no heading of its own but exists as the parent of two keys, so it reads as empty. App
  // is merely the start of a name and does not exist.
  EXPECT_EQ(os::ReadRegistryKey(u"Apps"), RegistryValues{});
  EXPECT_EQ(os::ReadRegistryKey(u"App"), std::nullopt);
}

TEST(RegistryTest, ALineThatMeansNothingKeepsTheWholeFileFromBeingReadOrChanged) {
  using namespace std::string_literals;
  const std::string meaningless =
      ": it is neither blank, a comment, a [heading] nor name=value below a heading";
  // Builds the message for the first control character in a line. The sixth case holds three of
  // them and names 0x07.
  const auto control = [](const std::string& code) {
    return ": it holds the control character " + code + ", which has no place in a line of text";
  };
  const struct {
    // Keeps its length, so that the null characters in the cases with the s suffix are written to
    // the file too.
    std::string contents;
    size_t line;
    std::string reason;
  } cases[] = {
      {"[A]\nx=1\n\n; fine\ndamaged\n", 5, meaningless},
      {"[A]\nx=1\n[B\ny=2\n", 3, meaningless},
      {"x=1\n[A]\n", 1, meaningless},
      {"[A]\n = nameless\n", 2, meaningless},
      {"\xEF\xBB\xBF\r\n[A]\r\n\x93\xFF\xC4q\x8E\r\n"s, 3, meaningless},
      {"\xEF\xBB\xBF\r\n[A]\r\n\x93\x07\xFF\x00\x1B\xC4q\x8E\r\n"s, 3, control("0x07")},
      {"[A]\nx=\0true\n"s, 2, control("0x00")},
      {"[A]\nx=1\0junk\n"s, 2, control("0x00")},
      {"[A]\n; a note\0\n"s, 2, control("0x00")},
      {"[A\x1B]\n", 1, control("0x1B")},
      {"[A]\nx=a\rb\n", 2, control("0x0D")},
      {"[A]\nx=\x7F\n", 2, control("0x7F")},
  };
  for (const auto& [contents, line, reason] : cases) {
    WriteHostFile(RegistryPath(), contents);
    CString problem;
    EXPECT_EQ(os::ReadRegistryKey(u"A", &problem), std::nullopt) << contents;
    EXPECT_EQ(ToCodePage(problem), "Cannot understand " + RegistryPath().string() + ", line " +
                                       std::to_string(line) + reason)
        << contents;
    // Refused as well, because a rewrite would have to guess at the line it cannot understand.
    EXPECT_FALSE(os::WriteRegistryKey(u"A", {{u"x", u"2"}}));
    EXPECT_FALSE(os::DeleteRegistryKey(u"A"));
    EXPECT_EQ(ReadHostFile(RegistryPath()), contents);
  }
}

TEST(RegistryTest, AnyNameAndTextComeBack) {
  RegistryValues values;
  for (const CString& text :
       CStringList{u"", u"@", u"a=b", u"%0A", u"x\r\n[Other]\r", u"; c", u" #c", u"[k]", u" é😀 ",
                   FromCodePage("\xFF"), CString(u"a\0b", 3), u"\x1B[1m\x7F\x01"}) {
    // Uses each text as both name and value, because the two are escaped differently: a name has
    // its [ escaped and a value does not.
    values.push_back({text, text});
  }
  ASSERT_TRUE(os::WriteRegistryKey(u"Odd]\n%25", values));
  EXPECT_EQ(os::ReadRegistryKey(u"Odd]\n%25"), values);
  EXPECT_THAT(ReadHostFile(RegistryPath()),
              testing::HasSubstr("\na%00b=a%00b\n%1B%5B1m%7F%01=%1B[1m%7F%01\n"));
  EXPECT_EQ(fs::status(RegistryPath()).permissions(), OWNER_ONLY);

  // Blanks are escaped where reading would trim them, and only there.
  const RegistryValues blanks{{u"\tname ", u" a  b\t"}, {u"all", u" \t "}, {u"none", u"%20"}};
  ASSERT_TRUE(os::WriteRegistryKey(u"Blanks", blanks));
  EXPECT_EQ(os::ReadRegistryKey(u"Blanks"), blanks);
  EXPECT_THAT(ReadHostFile(RegistryPath()),
              testing::HasSubstr("[Blanks]\n%09name%20=%20a  b%09\nall=%20%09%20\nnone=%2520\n"));
}

TEST(RegistryTest, AChangeTouchesOnlyItsOwnLines) {
  WriteHostFile(RegistryPath(),
                "; top\n[A]\nx = 1\n # junk\xFF\ny=2\n\n; next\n[A\\B]\nz=3\n[AB]\nk=4");
  // The leading backslash and the case of the key make no difference. A new value goes after the
  // key's last value, ahead of the blank line, and the missing line end at the end of the file is
  // added.
  ASSERT_TRUE(os::WriteRegistryKey(u"\\a", {{u"new", u"5"}, {u"x", u"6"}}));
  EXPECT_EQ(ReadHostFile(RegistryPath()),
            "; top\n[A]\nx=6\n # junk\xFF\ny=2\nnew=5\n\n; next\n[A\\B]\nz=3\n[AB]\nk=4\n");

  // Replacing drops the other values and the subkey A\B with its heading, but keeps comments. AB
  // shares just the first letter and is untouched.
  ASSERT_TRUE(os::ReplaceRegistryKey(u"A", {{u"only", u"7"}}));
  EXPECT_EQ(ReadHostFile(RegistryPath()), "; top\n[A]\nonly=7\n # junk\xFF\n\n; next\n[AB]\nk=4\n");

  // Takes the heading away and leaves the comments. Deleting a missing key succeeds, and writing
  // no values still creates the heading.
  ASSERT_TRUE(os::DeleteRegistryKey(u"A"));
  ASSERT_TRUE(os::DeleteRegistryKey(u"Missing"));
  ASSERT_TRUE(os::WriteRegistryKey(u"\\Empty", {}));
  EXPECT_EQ(ReadHostFile(RegistryPath()), "; top\n # junk\xFF\n\n; next\n[AB]\nk=4\n\n[Empty]\n");
}

TEST(RegistryTest, ASaveRewritesOnlyTheLinesOfValuesThatItChanges) {
  // Of two lines with one name the last counts, so Write reads as true and Both as 2. Saving Write
  // as true therefore changes neither line, while saving Both as 1 rewrites both.
  const std::string written =
      "[A]\n"
      "Port = 41543\n"
      "Offer=50%off\n"
      "\tWrite=false\n"
      "Both=1\n"
      "Write\t= true \n"
      "Both=2\n"
      "Folder=\\a%41\n"
      "[B]\n"
      "Port = 41543\n";
  const struct {
    RegistryValues values;
    std::string after;
  } cases[] = {
      // What the file reads already: the same text, and nothing is added.
      {{{u"Port", u"41543"}, {u"Offer", u"50%off"}, {u"Write", u"true"}, {u"Folder", u"\\a%41"}},
       written},
      // A changed value takes the program's own form on each of its lines, and so does a value
      // whose earlier line held the new text but whose last did not.
      {{{u"Port", u"2121"}, {u"Both", u"1"}, {u"Write", u"true"}, {u"New", u"%"}},
       "[A]\nPort=2121\nOffer=50%off\n\tWrite=false\nBoth=1\nWrite\t= true \nBoth=1\n"
       "Folder=\\a%41\nNew=%25\n[B]\nPort = 41543\n"},
  };
  for (const auto& [values, after] : cases) {
    WriteHostFile(RegistryPath(), written);
    const RegistryValues before = os::ReadRegistryKey(u"B").value();
    ASSERT_TRUE(os::WriteRegistryKey(u"A", values));
    EXPECT_EQ(ReadHostFile(RegistryPath()), after);
    EXPECT_EQ(os::ReadRegistryKey(u"B"), before);
  }
}

TEST(RegistryTest, AFailedSaveLeavesTheOldFileWhole) {
  WriteHostFile(RegistryPath(), "[A]\nx=1\n");
  {
    // Four bytes are too few for the new text, so the save fails partway and must leave the
    // original in place.
    const CFullDisk disk(4);
    EXPECT_FALSE(os::ReplaceRegistryKey(u"A", {{u"x", u"2"}}));
  }
  MakeReadOnly(RegistryPath());
  EXPECT_FALSE(os::DeleteRegistryKey(u"A"));
  EXPECT_EQ(ReadHostFile(RegistryPath()), "[A]\nx=1\n");
  // Any temporary file left behind by the failed saves would appear in this list.
  EXPECT_EQ(ListHostFolder(os::GetHomeDirectory()), (Names{"device", "registry.ini"}));
}

TEST(RegistryTest, NoSaveMakesAFileThatTheNextStartWouldRefuse) {
  WriteHostFile(RegistryPath(), "[A]\nx=1\n");
  // One half fits beside the few bytes already there. Two halves plus headings and names go over
  // the limit, so the second save is refused and the file stays readable.
  const CString half(os::MAX_REGISTRY_SIZE / 2, u'v');
  ASSERT_TRUE(os::WriteRegistryKey(u"A", {{u"y", half}}));
  EXPECT_FALSE(os::WriteRegistryKey(u"A", {{u"z", half}}));
  EXPECT_EQ(os::ReadRegistryKey(u"A"), (RegistryValues{{u"x", u"1"}, {u"y", half}}));
}

TEST(RegistryTest, AFileThatCannotBeReadIsNotWrittenOver) {
  // Creates the home folder first, since mkfifo makes no parents.
  ASSERT_FALSE(os::PrepareHome());
  ASSERT_EQ(mkfifo(RegistryPath().c_str(), 0600), 0);
  EXPECT_EQ(os::ReadRegistryKey(u"A"), std::nullopt);
  EXPECT_FALSE(os::WriteRegistryKey(u"A", {}));
  // Saving must not replace the pipe, even with no values to write.
  EXPECT_TRUE(fs::is_fifo(RegistryPath()));

  fs::remove(RegistryPath());
  fs::create_directory(RegistryPath());
  CString problem;
  EXPECT_EQ(os::ReadRegistryKey(u"A", &problem), std::nullopt);
  EXPECT_EQ(ToCodePage(problem), "Cannot read " + RegistryPath().string() + ": Is a directory");
  EXPECT_FALSE(os::WriteRegistryKey(u"A", {}));
  EXPECT_TRUE(fs::is_directory(RegistryPath()));
}

TEST(RegistryTest, ALinkToAFileStandsForThatFile) {
  const fs::path file = ScratchPath("elsewhere/settings.ini");
  WriteHostFile(file, "; mine\n[A]\nx=1\n");
  ASSERT_FALSE(os::PrepareHome());
  // Saving has to write to the file behind the link. Renaming a new file over the link would
  // replace it and leave the real settings unchanged.
  fs::create_symlink(file, RegistryPath());
  EXPECT_EQ(os::ReadRegistryKey(u"A"), RegistryValues({{u"x", u"1"}}));
  ASSERT_TRUE(os::ReplaceRegistryKey(u"A", {{u"y", u"2"}}));
  EXPECT_TRUE(fs::is_symlink(RegistryPath()));
  EXPECT_EQ(ReadHostFile(file), "; mine\n[A]\ny=2\n");

  fs::remove(file);
  CString problem;
  EXPECT_EQ(os::ReadRegistryKey(u"A", &problem), std::nullopt);
  EXPECT_EQ(ToCodePage(problem),
            "Cannot read " + RegistryPath().string() + ": No such file or directory");
  // With its target gone, the link must not be used to start an empty file in its place.
  EXPECT_FALSE(os::WriteRegistryKey(u"A", {}));
  EXPECT_FALSE(fs::exists(file));
}

TEST(RegistryTest, WritersAtTheSameTimeLoseNothing) {
  constexpr size_t WRITERS = 8;
  std::vector<std::jthread> writers(WRITERS);
  for (size_t i = 0; i < WRITERS; ++i) {
    // Every thread reads and rewrites the whole file to add its own value. Unless each waits for
    // the one before, a later save would wipe out an earlier one.
    writers[i] = std::jthread([i] { os::WriteRegistryKey(u"A", {{Format("{}", i), u""}}); });
  }
  // Destroying a jthread joins it, so all the saves are finished before the count.
  writers.clear();
  EXPECT_EQ(os::ReadRegistryKey(u"A").value_or(RegistryValues{}).size(), WRITERS);
}

}  // namespace
}  // namespace harbix::test
