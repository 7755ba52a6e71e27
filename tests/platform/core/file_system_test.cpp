/*
 * Sets up real files, links and pipes through host paths, acts on them through device paths
 * written with backslashes, and checks the outcome from either side. Search and ExpectOutOfReach
 * carry most of the checks: the first gathers what a pattern finds, the second runs one path
 * through search, open, staging, move, copy and removal. The confinement tests pin down which
 * paths must behave as if nothing were there. The others cover pattern matching, the work done by
 * a single search step, attributes, and the refusals of remove and move.
 */
#include "platform/core/file_system.h"

#include <sys/stat.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "platform/core/file.h"
#include "platform/core/shell.h"
#include "platform/core/staged_file.h"
#include "tests/platform/core/host_folders.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

using namespace std::string_literals;

// Creates or truncates, so an open that got through to a host file would leave a visible trace
// there.
constexpr OpenMode OVERWRITE{.access = Access::Write, .creation = Creation::CreateOrTruncate};

// Gathers the hits in a set, so the order in which the host lists a folder cannot affect a
// comparison.
Names Search(CStringView pattern) {
  Names names;
  CDirectorySearch search(pattern);
  while (const auto entry = search.Next()) names.insert(ToCodePage(entry->name));
  return names;
}

// Needs \d\a to exist: the move onto the path must fail because of its destination, not for want
// of a source.
void ExpectOutOfReach(const CString& path) {
  SCOPED_TRACE(ToCodePage(path));
  EXPECT_FALSE(os::GetAttributes(path));
  EXPECT_EQ(Search(path), Names{});
  // Would list the contents if the path were followed as a folder.
  EXPECT_EQ(Search(path + u"\\*"), Names{});
  EXPECT_FALSE(os::OpenFile(path, {}));
  EXPECT_FALSE(os::OpenFile(path, OVERWRITE));
  EXPECT_THROW(CStagedFile(path, {}, Visibility::Everyone), CFileException);
  EXPECT_THROW(os::SetTimesAndAttributes(path, {}, ATTRIBUTE_READ_ONLY), CFileException);
  EXPECT_FALSE(os::MakeDirectory(path));
  EXPECT_FALSE(os::RemoveFile(path));
  EXPECT_FALSE(os::RemoveDirectory(path));
  EXPECT_FALSE(os::MoveEntry(path, u"\\d\\taken"));
  EXPECT_FALSE(os::MoveEntry(u"\\d\\a", path));
  EXPECT_FALSE(os::ShellDelete({path}));
  EXPECT_FALSE(os::ShellCopy({path}, u"\\Windows"));
}

TEST(ConfinementTest, NoSpellingLeavesTheDevice) {
  WriteHostFile(DevicePath("d/a"), "inside");
  WriteHostFile(DevicePath("../secret"), "outside");
  // The s suffix keeps what follows an embedded null. Without it \d\a\0b would shrink to \d\a,
  // which exists, and the checks would fail. The 5000 characters exceed the 4096 that Linux allows
  // for a path.
  for (const CString& path : {u"\\.."s, u"..\\secret"s, u"\\d\\..\\..\\secret"s,
                              u"\\d\\../../secret"s, u"\\d/a"s, u"\\..\0\\secret"s, u"\\d\\a\0b"s,
                              u"\\d\\."s, FromCodePage(DevicePath("../secret").c_str()),
                              FromCodePage("\\\xC0\xAE\xC0\xAE\\secret"), CString(5000, u'x')}) {
    ExpectOutOfReach(path);
  }
  EXPECT_EQ(ReadHostFile(DevicePath("../secret")), "outside");
}

TEST(ConfinementTest, LinksAndPipesDoNotExist) {
  WriteHostFile(DevicePath("d/a"), "inside");
  // Device paths use the backslash as separator, so this name cannot be spelled in one. The search
  // of \d below must therefore leave it out.
  WriteHostFile(DevicePath("d/back\\slash"), "");
  WriteHostFile(ScratchPath("secret"), "outside");
  fs::create_symlink(ScratchPath("secret"), DevicePath("top"));
  fs::create_symlink(ScratchPath("secret"), DevicePath("d/file"));
  fs::create_symlink(ScratchPath("missing"), DevicePath("d/dangling"));
  fs::create_symlink(ScratchPath(), DevicePath("d/folder"));
  // Opening a pipe for reading normally blocks until a writer arrives, so the refusal must come
  // without such an open or the test would hang.
  ASSERT_EQ(mkfifo(DevicePath("d/pipe").c_str(), 0666), 0);

  for (const char16_t* path : {u"\\top", u"\\d\\file", u"\\d\\dangling", u"\\d\\folder",
                               u"\\d\\folder\\secret", u"\\d\\pipe", u"\\d\\pipe\\x"}) {
    ExpectOutOfReach(path);
  }
  EXPECT_EQ(Search(u"\\d\\*"), Names{"a"});
  EXPECT_EQ(Search(u"\\t*"), Names{});
  // Creating a file through the dangling link would show up here as a second name, "missing".
  EXPECT_EQ(ListHostFolder(ScratchPath()), Names{"secret"});
  EXPECT_EQ(ReadHostFile(ScratchPath("secret")), "outside");
}

// A link to a folder directly below the root counts as a folder, unlike \d\folder one level down
// or \top, which leads to a file, in the test above. What it holds can be moved, but the card
// itself can be neither moved nor deleted.
TEST(ConfinementTest, AStorageCardIsAFolderThatStaysWhereItIs) {
  WriteHostFile(ScratchPath("sub/a"), "text");
  // create_symlink makes no parent folders, so the device folder has to exist first.
  fs::create_directories(DevicePath());
  fs::create_symlink(ScratchPath(), DevicePath("Card"));

  EXPECT_EQ(os::GetAttributes(u"\\Card\\"), ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(Search(u"\\C*"), Names{"Card"});
  EXPECT_TRUE(os::MoveEntry(u"\\Card\\sub\\a", u"\\Card\\b"));
  EXPECT_FALSE(os::RemoveFile(u"\\Card"));
  EXPECT_FALSE(os::MoveEntry(u"\\Card", u"\\Windows\\Card"));
  EXPECT_FALSE(os::ShellDelete({u"\\Card"}));
  EXPECT_FALSE(os::ShellDelete({u"\\"}));
  EXPECT_EQ(Search(u"\\Card\\*"), (Names{"b", "sub"}));
}

TEST(DirectorySearchTest, MatchesPatterns) {
  const Names all = {".dot", "a.txt", "ab.txt", "B.TXT", "plain", "😀.txt", "stray\xFF"};
  for (const std::string& name : all) WriteHostFile(DevicePath("d") / name, "");
  // Matching respects case: *.txt passes over B.TXT, and b.txt finds nothing. *.* also takes names
  // without a dot, and ? stands for one whole character, even an emoji that fills two UTF-16
  // units.
  const std::pair<CString, Names> cases[] = {
      {u"*", all},
      {u"*.*", all},
      {u"*.txt", {"a.txt", "ab.txt", "😀.txt"}},
      {u"?.txt", {"a.txt", "😀.txt"}},
      {u"a*t**", {"a.txt", "ab.txt"}},
      {u"plain?", {}},
      {u"b.txt", {}},
      {FromCodePage("stray\xFF"), {"stray\xFF"}},
      {u"missing\\*", {}},
  };
  for (const auto& [pattern, names] : cases) {
    EXPECT_EQ(Search(u"\\d\\" + pattern), names) << ToCodePage(pattern);
  }
}

// The pattern needs 100 of the 250 letters, so it matches. With a final b it cannot, and a matcher
// that tried every way of sharing out the letters among the stars would practically never finish.
TEST(DirectorySearchTest, ManyStarsDoNotHangIt) {
  WriteHostFile(DevicePath(std::string(250, 'a')), "");
  CString pattern;
  for (int i = 0; i < 100; ++i) pattern += u"*a";
  EXPECT_EQ(Search(pattern).size(), 1);
  EXPECT_EQ(Search(pattern + u"b"), Names{});
}

TEST(DirectorySearchTest, AStepReadsABoundedPartOfTheFolder) {
  constexpr int STEP = CDirectorySearch::ENTRIES_PER_STEP;
  constexpr int OTHERS = 10 * STEP;
  const Names wanted = {"keep-1", "keep-2", "keep-3"};
  for (int i = 0; i < OTHERS; ++i) WriteHostFile(DevicePath("d") / fmt::format("other-{}", i), "");
  for (const std::string& name : wanted) WriteHostFile(DevicePath("d") / name, "");

  CDirectorySearch search(u"\\d\\keep-*");
  Names found;
  int steps = 0;
  int empty_steps = 0;
  for (; !search.IsOver(); ++steps) {
    // An empty result does not mean the end, since a step may read its share of entries without a
    // match. IsOver tells the two apart.
    if (const auto entry = search.Step()) {
      found.insert(ToCodePage(entry->name));
    } else {
      ++empty_steps;
    }
  }
  EXPECT_EQ(found, wanted);
  // Each found entry may end its step early, and the last step may find the end alone.
  constexpr int ALL_ENTRIES = OTHERS + 3;
  EXPECT_GE(steps, ALL_ENTRIES / STEP);
  EXPECT_LE(steps, ALL_ENTRIES / STEP + 3 + 1);
  // A step returns at most one entry, so three hits account for at most three of the ten steps'
  // worth of other files, which leaves at least seven empty.
  EXPECT_GE(empty_steps, OTHERS / STEP - 3);

  // Without a wildcard there is one candidate, so a single step finishes the search.
  CDirectorySearch lookup(u"\\d\\keep-1");
  EXPECT_FALSE(lookup.IsOver());
  EXPECT_EQ(lookup.Step().value_or(DirectoryEntry{}).name, u"keep-1");
  EXPECT_TRUE(lookup.IsOver());
}

TEST(FileSystemTest, ReportsTheSizeTimesAndAttributesThatWereSet) {
  constexpr uint64_t SIZE = uint64_t{5} << 30;
  const FileTimes times{.last_write = CTime(1'000'000'000), .last_access = CTime(1'100'000'000)};
  WriteHostFile(DevicePath("a"), "");
  fs::resize_file(DevicePath("a"), SIZE);
  // Has to follow the resize, which would itself move the time of the last write. The 5 GiB size
  // does not fit in 32 bits.
  os::SetTimesAndAttributes(u"\\a", times, ATTRIBUTE_READ_ONLY);

  const DirectoryEntry entry = CDirectorySearch(u"\\a").Next().value_or(DirectoryEntry{});
  EXPECT_EQ(entry.size, SIZE);
  EXPECT_EQ(entry.attributes, ATTRIBUTE_READ_ONLY);
  EXPECT_EQ(entry.times.last_write, times.last_write);
  EXPECT_EQ(entry.times.last_access, times.last_access);

  os::SetTimesAndAttributes(u"\\a", times, 0);
  EXPECT_EQ(os::GetAttributes(u"\\a"), 0);
  EXPECT_EQ(os::GetAttributes(u"\\"), ATTRIBUTE_DIRECTORY);
  // The star is no wildcard here, so no entry is found.
  EXPECT_EQ(os::GetAttributes(u"\\*"), std::nullopt);
}

TEST(FileSystemTest, RemovesOnlyTheRightKindOfEntry) {
  ASSERT_TRUE(os::MakeDirectory(u"\\d\\"));
  EXPECT_FALSE(os::MakeDirectory(u"\\d"));
  WriteHostFile(DevicePath("d/a"), "");
  EXPECT_FALSE(os::RemoveDirectory(u"\\d"));
  EXPECT_FALSE(os::RemoveDirectory(u"\\d\\a"));
  EXPECT_TRUE(os::RemoveFile(u"\\d\\a"));
  EXPECT_FALSE(os::RemoveFile(u"\\d"));
  EXPECT_TRUE(os::RemoveDirectory(u"\\d"));
  EXPECT_FALSE(fs::exists(DevicePath("d")));
}

TEST(FileSystemTest, LeavesWhatIsOpenOrReadOnly) {
  for (const char* name : {"open", "fixed", "locked/a"}) WriteHostFile(DevicePath(name), "");
  MakeReadOnly(DevicePath("fixed"));
  MakeReadOnly(DevicePath("locked"));
  FileHandle reader = os::OpenFile(u"\\open", {.sharing = Sharing::ReadWrite});

  EXPECT_FALSE(os::RemoveFile(u"\\open"));
  EXPECT_FALSE(os::MoveEntry(u"\\open", u"\\moved"));
  EXPECT_FALSE(os::RemoveFile(u"\\fixed"));
  EXPECT_FALSE(os::RemoveFile(u"\\locked\\a"));
  EXPECT_FALSE(os::MakeDirectory(u"\\locked\\d"));
  // Releases the file first, so that the next refusal comes from the read-only folder alone.
  reader.reset();
  EXPECT_FALSE(os::MoveEntry(u"\\open", u"\\locked\\b"));
  EXPECT_TRUE(os::RemoveFile(u"\\open"));
}

TEST(FileSystemTest, AMoveNeverReplaces) {
  WriteHostFile(DevicePath("d/a"), "a");
  WriteHostFile(DevicePath("d/b"), "b");
  fs::create_directory(DevicePath("empty"));
  EXPECT_FALSE(os::MoveEntry(u"\\d\\a", u"\\d\\b"));
  // A plain POSIX rename would silently replace an empty folder, so this refusal needs a check of
  // its own.
  EXPECT_FALSE(os::MoveEntry(u"\\d", u"\\empty"));
  EXPECT_FALSE(os::MoveEntry(u"\\d", u"\\d\\itself"));

  EXPECT_TRUE(os::MoveEntry(u"\\d", u"\\empty\\d"));
  EXPECT_EQ(ListHostFolder(DevicePath("empty/d")), (Names{"a", "b"}));
  EXPECT_EQ(ReadHostFile(DevicePath("empty/d/b")), "b");
}

}  // namespace
}  // namespace harbix::test
