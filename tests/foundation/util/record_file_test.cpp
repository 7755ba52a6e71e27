/*
 * Checks the bytes that SaveRecordFile writes and what LoadRecordFile makes of whole and damaged
 * files. A file is a 24-byte header, rebuilt here by HeaderOf, followed by records of 20 bytes.
 */
#include "foundation/util/record_file.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

// The count starts at byte 8 and is padded with zeros, so "\2" stands for a little-endian 2.
std::string HeaderOf(char version, std::string count) {
  count.resize(16);
  return version + std::string(7, '\0') + count;
}

TEST(RecordFileTest, SavesTheHeaderAndLoadsOntoTheList) {
  std::vector<FileRecord> records(2);
  records[0].fill('a');
  records[1].fill('b');
  ASSERT_TRUE(SaveRecordFile(u"\\records", records));
  EXPECT_EQ(ReadHostFile(DevicePath("records")),
            HeaderOf(1, "\2") + std::string(20, 'a') + std::string(20, 'b'));

  // Loading appends, so the two records already in the list stay in front.
  ASSERT_TRUE(LoadRecordFile(u"\\records", records));
  EXPECT_EQ(records, (std::vector{records[0], records[1], records[0], records[1]}));

  EXPECT_FALSE(SaveRecordFile(u"\\missing\\records", records));
  EXPECT_FALSE(LoadRecordFile(u"\\missing", records));
}

TEST(RecordFileTest, LoadsWhatADamagedFileStillHolds) {
  // 50 bytes hold two and a half records: a count of 3 yields 2, and the half is dropped.
  const std::string body(50, 'x');
  const struct {
    std::string contents;
    bool loaded;
    size_t count;
  } cases[] = {
      {HeaderOf(1, "\3") + body, true, 2},
      {HeaderOf(1, "\1") + body, true, 1},
      {HeaderOf(1, "\xFF\xFF\xFF\xFF") + body, true, 0},
      {HeaderOf(2, "\1") + body, false, 0},
      {HeaderOf(1, "").substr(0, 23), false, 0},
  };
  for (const auto& [contents, loaded, count] : cases) {
    WriteHostFile(DevicePath("records"), contents);
    std::vector<FileRecord> records;
    EXPECT_EQ(LoadRecordFile(u"\\records", records), loaded);
    EXPECT_EQ(records.size(), count);
  }
}

}  // namespace
}  // namespace harbix::test
