/*
 * Checks CFile, os::OpenFile and CStagedFile against real files, which are prepared and inspected
 * through host paths. Several tests give one file a second name by a hard link, or change it
 * behind an open reader, to show that sharing and change detection follow the file and not its
 * path. The staged file tests share a fixture that starts with one old file and verifies that its
 * folder holds nothing else afterwards. Failures are provoked with a limited disk, read-only
 * permissions and competing openers.
 */
#include "platform/core/file.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "platform/core/staged_file.h"
#include "tests/platform/core/host_folders.h"
#include "tests/support/full_disk.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

// Shares everything, so that when an open with it is refused, the cause lies in its write access
// or in the other opener.
constexpr OpenMode OVERWRITE{Access::Write, Sharing::ReadWrite, Creation::CreateOrTruncate};

// Returns just the bytes that arrived, so a short read gives a shorter string and a read at the
// end gives an empty one.
std::string Read(CFile& file, size_t count) {
  std::vector<uint8_t> buffer(count);
  return std::string(AsChars(Bytes(buffer).first(file.Read(buffer))));
}

TEST(FileTest, CreationDecidesWhatHappensToMissingAndExistingFiles) {
  CFile file;
  std::error_code error;
  EXPECT_FALSE(file.Open(u"\\a", {.access = Access::Write}, &error));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);

  // The first pass creates the file. The second opens it without truncating, so its four letters
  // replace the first four and " text" stays.
  for (const char* text : {"long text", "LONG"}) {
    ASSERT_TRUE(file.Open(u"\\a", {.access = Access::Write, .creation = Creation::OpenOrCreate}));
    file.Write(AsBytes(text));
    file.Close();
  }
  EXPECT_EQ(ReadHostFile(DevicePath("a")), "LONG text");

  // A path without a leading backslash names the same file from the root, and the open alone
  // empties it before anything is written.
  ASSERT_TRUE(file.Open(u"a", OVERWRITE));
  EXPECT_EQ(ReadHostFile(DevicePath("a")), "");
}

TEST(FileTest, ReadsAndSeeksBeyondFourGibibytes) {
  constexpr int64_t FAR = int64_t{5} << 30;
  CFile file;
  ASSERT_TRUE(file.Open(u"\\big", {Access::ReadWrite, Sharing::None, Creation::OpenOrCreate}));
  // Seeking past the end of the empty file is allowed. The write then puts "tail" at 5 GiB, so
  // four bytes back from the end is FAR again, and one further on the rest reads "ail".
  EXPECT_EQ(file.Seek(FAR, SeekOrigin::Begin), FAR);
  file.Write(AsBytes("tail"));
  EXPECT_EQ(file.Seek(-4, SeekOrigin::End), FAR);
  EXPECT_EQ(file.Seek(1, SeekOrigin::Current), FAR + 1);
  EXPECT_EQ(Read(file, 100), "ail");
  EXPECT_EQ(Read(file, 100), "");
  EXPECT_THROW(file.Seek(-1, SeekOrigin::Begin), CFileException);

  file.Close();
  EXPECT_THROW(Read(file, 1), CFileException);
}

TEST(FileTest, SharingHoldsInBothDirectionsAndUnderAnyName) {
  WriteHostFile(DevicePath("a"), "text");
  fs::create_hard_link(DevicePath("a"), DevicePath("alias"));
  // Each opener's access must be allowed by the other's sharing. A writer that shares reading goes
  // with a reader that shares both, in either order, but a reader that shares reading alone is
  // refused while a writer is open.
  const struct {
    OpenMode first;
    OpenMode second;
    bool allowed;
  } cases[] = {
      {{Access::Read, Sharing::Read}, {Access::Read, Sharing::Read}, true},
      {{Access::Write, Sharing::Read}, {Access::Read, Sharing::ReadWrite}, true},
      {{Access::Read, Sharing::ReadWrite}, {Access::Write, Sharing::Read}, true},
      {{Access::Read, Sharing::None}, {Access::Read, Sharing::ReadWrite}, false},
      {{Access::Read, Sharing::ReadWrite}, {Access::Read, Sharing::None}, false},
      {{Access::Write, Sharing::ReadWrite}, {Access::Read, Sharing::Read}, false},
      {{Access::Read, Sharing::Read}, OVERWRITE, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    const FileHandle first = os::OpenFile(u"\\a", test.first);
    ASSERT_TRUE(first);
    EXPECT_EQ(os::OpenFile(u"\\alias", test.second) != nullptr, test.allowed);
    // The last case asks for truncation and is refused, so sharing has to be settled before the
    // file is emptied.
    EXPECT_EQ(ReadHostFile(DevicePath("a")), "text");
  }
}

TEST(FileTest, AReaderLearnsOfEveryChangeThatAnotherOpenerMakes) {
  constexpr OpenMode READER{Access::Read, Sharing::ReadWrite};
  constexpr OpenMode WRITER{Access::ReadWrite, Sharing::Read};
  const struct {
    const char* change;
    OpenMode mode;
    std::function<void(CFile&)> make;
    bool changed;
  } cases[] = {
      {"written", WRITER, [](CFile& file) { file.Write(AsBytes("x")); }, true},
      {"cut", WRITER, [](CFile& file) { file.SetLength(0); }, true},
      {"lengthened", WRITER, [](CFile& file) { file.SetLength(100); }, true},
      {"opened to be overwritten", OVERWRITE, [](CFile&) {}, true},
      {"opened for writing only", WRITER, [](CFile&) {}, false},
      {"read", READER, [](CFile& file) { Read(file, 2); }, false},
  };
  for (const auto& [change, mode, make, changed] : cases) {
    WriteHostFile(DevicePath("a"), "text");
    fs::create_hard_link(DevicePath("a"), DevicePath("alias"));
    CFile reader;
    ASSERT_TRUE(reader.Open(u"\\a", READER));
    CFile other;
    ASSERT_TRUE(other.Open(u"\\alias", mode));
    make(other);
    EXPECT_EQ(reader.HasChangedElsewhere(), changed) << change;
    EXPECT_FALSE(other.HasChangedElsewhere()) << change << ": its own changes";
    // Opened after the change, so it must take the present state as its starting point.
    CFile later;
    ASSERT_TRUE(later.Open(u"\\a", READER));
    EXPECT_FALSE(later.HasChangedElsewhere()) << change << ": before it was opened";
    // Creating a hard link fails when the name is taken, so the next round needs it gone.
    fs::remove(DevicePath("alias"));
  }

  // Neither changes the bytes that the reader reads.
  WriteHostFile(DevicePath("a"), "text");
  CFile reader;
  ASSERT_TRUE(reader.Open(u"\\a", READER));
  // Goes through the host, because os::MoveEntry and os::RemoveFile refuse a file that is open.
  // The reader's handle stays valid on POSIX.
  fs::rename(DevicePath("a"), DevicePath("b"));
  fs::remove(DevicePath("b"));
  EXPECT_FALSE(reader.HasChangedElsewhere());
  reader.Close();
  EXPECT_THROW(reader.HasChangedElsewhere(), CFileException);
}

// As log rotation does: another program copies the file away, then cuts it.
TEST(FileTest, AReaderThatFindsTheEndBeforeTheLengthAtItsOpenHasBeenCutShort) {
  WriteHostFile(DevicePath("a"), "0123456789");
  CFile reader;
  ASSERT_TRUE(reader.Open(u"\\a", {}));
  EXPECT_EQ(Read(reader, 4), "0123");
  // The reader stands at 4 and the file now ends at 2, so the next read finds nothing although 10
  // bytes were there at the open.
  fs::resize_file(DevicePath("a"), 2);
  EXPECT_EQ(Read(reader, 100), "");
  EXPECT_TRUE(reader.IsCutShort());

  // Grown, the file ends where the read finds its end.
  WriteHostFile(DevicePath("a"), "0123456789");
  ASSERT_TRUE(reader.Open(u"\\a", {}));
  WriteHostFile(DevicePath("a"), "0123456789 and more");
  EXPECT_EQ(Read(reader, 100), "0123456789 and more");
  EXPECT_FALSE(reader.IsCutShort());

  // An opener that cuts the file itself knows where it ends.
  reader.Close();
  CFile writer;
  ASSERT_TRUE(writer.Open(u"\\a", {Access::ReadWrite, Sharing::ReadWrite}));
  // Cuts the file from 19 bytes to 2. The read then ends before the length at the open, but
  // through the writer's own doing.
  writer.SetLength(2);
  EXPECT_EQ(Read(writer, 100), "01");
  EXPECT_FALSE(writer.IsCutShort());
}

TEST(FileTest, RefusesFoldersAndWritingToWhatIsReadOnly) {
  WriteHostFile(DevicePath("locked/a"), "text");
  MakeReadOnly(DevicePath("locked/a"));
  MakeReadOnly(DevicePath("locked"));
  EXPECT_FALSE(os::OpenFile(u"\\locked", {}));
  EXPECT_FALSE(os::OpenFile(u"\\locked\\a", OVERWRITE));
  EXPECT_FALSE(os::OpenFile(u"\\locked\\new", OVERWRITE));
  EXPECT_TRUE(os::OpenFile(u"\\locked\\a", {}));
  // A refused overwrite must not have truncated the file on its way to the refusal.
  EXPECT_EQ(ReadHostFile(DevicePath("locked/a")), "text");
}

TEST(FileTest, AFullDiskThrows) {
  CFile file;
  ASSERT_TRUE(file.Open(u"\\a", OVERWRITE));
  // Set up after the open, so that the write alone can run into the limit, here by a single byte.
  const CFullDisk disk(1000);
  EXPECT_THROW(file.Write(AsBytes(RandomBytes(1001))), CFileException);
}

TEST(FileTest, OpensTheRunningProgram) {
  CFile program(os::OpenProgramFile());
  // An ELF program begins with the byte 0x7F, written in octal here, and the letters ELF.
  EXPECT_EQ(Read(program, 4), "\177ELF");
}

class StagedFileTest : public testing::Test {
 protected:
  StagedFileTest() { WriteHostFile(DevicePath("d/a"), "old"); }

  // Writes the new contents without committing them. The caller decides by calling Commit or by
  // letting the object go.
  static CStagedFile Stage(CStringView path) {
    return {path, AsBytes("new text"), Visibility::OwnerOnly};
  }

  // Listing the folder also catches a temporary file left beside the target.
  static void ExpectOnlyTheFile(std::string_view contents) {
    EXPECT_EQ(ListHostFolder(DevicePath("d")), Names{"a"});
    EXPECT_EQ(ReadHostFile(DevicePath("d/a")), contents);
  }
};

TEST_F(StagedFileTest, ReplacesTheFileOnlyAtCommit) {
  // The unnamed object dies at the end of this statement without a commit, so the old text must
  // survive.
  Stage(u"\\d\\a");
  ExpectOnlyTheFile("old");

  Stage(u"\\d\\a").Commit();
  ExpectOnlyTheFile("new text");
  EXPECT_EQ(fs::status(DevicePath("d/a")).permissions(), OWNER_ONLY);
}

TEST_F(StagedFileTest, AFailureLeavesNoTrace) {
  {
    // The new text has eight bytes and the disk takes four, so the failure comes while staging.
    const CFullDisk disk(4);
    EXPECT_THROW(Stage(u"\\d\\a"), CFileException);
  }
  {
    CStagedFile staged = Stage(u"\\d\\a");
    // Staging has already succeeded. An open reader, even one that shares everything, makes the
    // commit fail instead.
    const FileHandle reader = os::OpenFile(u"\\d\\a", {.sharing = Sharing::ReadWrite});
    EXPECT_THROW(staged.Commit(), CFileException);
  }
  EXPECT_THROW(Stage(u"\\d"), CFileException);
  MakeReadOnly(DevicePath("d/a"));
  EXPECT_THROW(Stage(u"\\d\\a"), CFileException);
  ExpectOnlyTheFile("old");
}

}  // namespace
}  // namespace harbix::test
