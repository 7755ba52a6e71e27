/*
 * Checks file searches, file status and directory helpers against real files. The tests create
 * these through host paths with forward slashes and then reach them through device paths with
 * backslashes. A search is opened first and then advanced, either entry by entry or in bounded
 * steps, and its getters describe the entry reached last. Finding nothing is an ordinary result
 * that does not count as an error.
 */
#include <filesystem>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/util/directories.h"
#include "foundation/util/file_ex.h"
#include "foundation/util/file_finder.h"
#include "foundation/util/path.h"
#include "platform/core/exception.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

void MakeFiles(std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) WriteHostFile(DevicePath(name), "text");
}

// The name is read after each call, including the one that returns false, because that call still
// delivers the last entry. The search must have found something beforehand.
CStringList RemainingNames(CFileFinder& finder) {
  CStringList names;
  for (bool more = true; more;) {
    more = finder.FindNextFile();
    names.push_back(finder.GetFileName());
  }
  return names;
}

TEST(FileFinderTest, TheLastEntryComesWithTheAnswerNo) {
  MakeFiles({"d/a.txt", "d/b.txt", "d/c.bin"});
  CFileFinder finder;
  ASSERT_TRUE(finder.FindFile(u"\\d\\*.txt"));
  // FindFile only opens the search; no entry is current until the first FindNextFile.
  EXPECT_EQ(finder.GetFileName(), u"");
  // The file system decides the order of entries, so the test must not rely on one.
  EXPECT_THAT(RemainingNames(finder), UnorderedElementsAre(u"a.txt", u"b.txt"));

  ASSERT_TRUE(finder.FindFile());
  EXPECT_THAT(RemainingNames(finder), Contains(u"d"));
}

TEST(FileFinderTest, AFailedSearchForgetsTheOneBefore) {
  MakeFiles({"d/a.txt"});
  CFileFinder finder;
  ASSERT_TRUE(finder.FindFile(u"d"));
  // Makes the directory the current entry, so that the failed search below has something to
  // forget.
  finder.FindNextFile();
  EXPECT_TRUE(finder.IsDirectory());

  EXPECT_FALSE(finder.FindFile(u"\\missing\\*"));
  EXPECT_FALSE(finder.GetError());
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_FALSE(finder.IsDirectory());
  EXPECT_EQ(finder.GetLastWriteTime(), std::nullopt);
}

TEST(FileFinderTest, StepsSayWhetherMoreIsToCome) {
  // With at most N entries looked at per step, the 4N + 2 files take at least five steps. Two may
  // end with Found and one with Finished, which leaves at least two NotYet.
  constexpr int OTHERS = 4 * CDirectorySearch::ENTRIES_PER_STEP;
  for (int i = 0; i < OTHERS; ++i) WriteHostFile(DevicePath("d") / fmt::format("{}.bin", i), "");
  MakeFiles({"d/a.txt", "d/b.txt"});
  CFileFinder finder;
  finder.OpenSearch(u"\\d\\*.txt");
  EXPECT_FALSE(finder.GetError());

  CStringList found;
  int waits = 0;
  for (SearchStep step; (step = finder.StepNextFile()) != SearchStep::Finished;) {
    if (step == SearchStep::NotYet) ++waits;
    if (step == SearchStep::Found) found.push_back(finder.GetFileName());
  }
  EXPECT_THAT(found, UnorderedElementsAre(u"a.txt", u"b.txt"));
  EXPECT_GE(waits, 2);
  // A finished search stays finished when it is asked again.
  EXPECT_EQ(finder.StepNextFile(), SearchStep::Finished);

  finder.OpenSearch(u"\\missing\\*");
  EXPECT_FALSE(finder.GetError());
  EXPECT_EQ(finder.StepNextFile(), SearchStep::Finished);
}

TEST(FileExTest, SizesAndPositionsGoBeyondFourGibibytes) {
  // Widened before the shift, because 5 << 30 does not fit into 32 bits.
  constexpr int64_t SIZE = int64_t{5} << 30;
  MakeFiles({"big"});
  // Sets the length without writing the data.
  fs::resize_file(DevicePath("big"), SIZE);

  CFileFinder finder;
  ASSERT_TRUE(finder.FindFile(u"\\big"));
  finder.FindNextFile();
  EXPECT_EQ(finder.GetLength(), SIZE);
  EXPECT_EQ(CFileEx::GetStatus(u"\\big").value().size, SIZE);
  EXPECT_EQ(CFileEx(u"\\big", {}).Seek(-1, SeekOrigin::End), SIZE - 1);
}

TEST(FileExTest, StatusReadsBackAsItWasSet) {
  MakeFiles({"d/a.txt"});
  const CTime moment(1'000'000'000);
  // The access time lies before 1970 and is not taken over; the write time is expected in its
  // place.
  CFileEx::SetStatus(u"\\d\\a.txt", {.last_write_time = moment,
                                     .last_access_time = CTime(-1'000'000),
                                     .attribute = ATTRIBUTE_READ_ONLY});

  const CFileStatusEx status = CFileEx::GetStatus(u"\\d\\a.txt").value();
  EXPECT_EQ(status.name, u"a.txt");
  EXPECT_EQ(status.attribute & ATTRIBUTE_READ_ONLY, ATTRIBUTE_READ_ONLY);
  EXPECT_EQ(status.last_write_time, moment);
  EXPECT_EQ(status.last_access_time, moment) << "a time before 1970 counts as unknown";
}

TEST(FileExTest, AMissingFileIsReported) {
  // A missing file gives an empty status from GetStatus and false from Open, while the constructor
  // and SetStatus throw.
  EXPECT_FALSE(CFileEx::GetStatus(u"\\missing"));
  EXPECT_FALSE(CFileEx().Open(u"\\missing", {}));
  EXPECT_THROW(CFileEx(u"\\missing", {}), CFileException);
  EXPECT_THROW(CFileEx::SetStatus(u"\\missing", {}), CFileException);
}

TEST(DirectoriesTest, TellsFilesAndDirectoriesApart) {
  MakeFiles({"dir/a.txt"});
  fs::create_directory(DevicePath("empty"));
  const struct {
    CStringView path;
    bool file;
    bool directory;
  } cases[] = {
      {u"\\dir\\a.txt", true, false}, {u"\\dir", false, true},   {u"\\empty\\", false, true},
      {u"\\", false, true},           {u"", false, false},       {u"\\dir\\*", false, false},
      {u"\\di", false, false},        {u"\\dirs", false, false},
  };
  for (const auto& [path, file, directory] : cases) {
    EXPECT_EQ(IsExistingFile(path), file) << ToCodePage(path);
    EXPECT_EQ(IsExistingDirectory(path), directory) << ToCodePage(path);
  }
  EXPECT_TRUE(IsEmptyDirectory(u"empty"));
  EXPECT_FALSE(IsEmptyDirectory(u"dir"));
}

TEST(DirectoriesTest, CreatesWhatLiesBeforeTheLastSeparator) {
  MakeFiles({"a/file"});
  // The part behind the last separator is taken for a file name, so c is created and d is not.
  EXPECT_TRUE(CreateDirectoryTree(u"\\a\\b\\c\\d"));
  EXPECT_TRUE(fs::is_directory(DevicePath("a/b/c")));
  EXPECT_FALSE(fs::exists(DevicePath("a/b/c/d")));

  // Relative paths are refused, and a file standing where a directory is needed makes the call
  // fail.
  EXPECT_FALSE(CreateDirectoryTree(u"relative\\b"));
  EXPECT_FALSE(CreateDirectoryTree(u"\\a\\file\\"));
}

TEST(DirectoriesTest, ExpandsToDirectoriesAndThenFiles) {
  MakeFiles({"base/top.bin", "base/d/a.txt", "base/d/b.bin", "base/d/sub/c.txt", "base/e/x.bin"});
  CStringList names = {u"top.bin", u"missing", u"d", u"e"};
  // The list is replaced in place: directories first, with those found below them, then files. The
  // pattern filters files found inside directories, so top.bin, which was named directly, stays
  // and x.bin is left out. The missing name is dropped.
  EXPECT_TRUE(ExpandDirectoryList(u"base", names, u"*.txt"));
  EXPECT_THAT(names, ElementsAre(u"d", u"e", u"d\\sub", u"top.bin", u"d\\a.txt", u"d\\sub\\c.txt"));

  names = {u"missing"};
  // Nothing remains after the missing name is dropped, so the result is false.
  EXPECT_FALSE(ExpandDirectoryList(u"base", names, u"*"));
}

}  // namespace
}  // namespace harbix::test
