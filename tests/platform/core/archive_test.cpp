/*
 * Checks the archive's byte format in both directions and that loading never reads past its block.
 * Store runs an exchange on a large block and returns the part written, while LoadText and
 * LoadCount read a single value back. The expected bytes are spelled out by hand, so a change that
 * stores and loads consistently but alters the format still fails.
 */
#include "platform/core/archive.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"

namespace harbix::test {
namespace {

using Block = std::vector<uint8_t>;

Block Store(const auto& exchange) {
  // The filler is not zero, so bytes that the archive passes over without writing would show up in
  // the comparison.
  Block block(200'000, 0xAA);
  CArchive archive = CArchive::ForStoring(block);
  exchange(archive);
  block.resize(archive.GetPosition());
  return block;
}

CString LoadText(const Block& block) {
  CString text;
  CArchive::ForLoading(block).Exchange(text);
  return text;
}

size_t LoadCount(const Block& block, size_t element_size) {
  size_t count = 0;
  CArchive::ForLoading(block).ExchangeCount(count, element_size);
  return count;
}

TEST(ArchiveTest, FieldsHaveTheirWireForm) {
  struct Fields {
    uint8_t byte = 0;
    int32_t number = 0;
    uint64_t wide = 0;
    CTime time;
    CString text;

    bool operator==(const Fields&) const = default;
    void Serialize(CArchive& archive) {
      archive.Exchange(byte, number, wide);
      archive.Skip(2);
      archive.Exchange(time, text);
    }
  };
  Fields fields{7, -2, 0x0102030405060708, CTime(0xF0000001), u"a€"};
  // Numbers are little-endian, and the two skipped bytes are stored as zeros. The time takes four
  // bytes and is read back as unsigned: 0xF0000001 does not turn negative.
  const Block wire = {7, 0xFE, 0xFF, 0xFF, 0xFF, 8,    7,    6,    5, 4,   3, 2,    1,   0,
                      0, 1,    0,    0,    0xF0, 0xFF, 0xFE, 0xFF, 2, 'a', 0, 0xAC, 0x20};
  EXPECT_EQ(Store([&](CArchive& archive) { fields.Serialize(archive); }), wire);

  Fields loaded;
  CArchive archive = CArchive::ForLoading(wire);
  loaded.Serialize(archive);
  EXPECT_EQ(loaded, fields);
  EXPECT_EQ(archive.GetRemaining(), 0);
}

TEST(ArchiveTest, ATextsLengthWidensAtItsLimits) {
  // After the mark FF FE FF, the length takes one byte up to 254, then FF and two bytes up to
  // 65533, then FF FF FF and four bytes.
  const std::pair<size_t, Block> cases[] = {
      {0, {0xFF, 0xFE, 0xFF, 0}},
      {254, {0xFF, 0xFE, 0xFF, 254}},
      {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0}},
      {65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}},
  };
  for (auto [length, wire] : cases) {
    // Both bytes of this character are 0x41, so the expected text can be appended as plain filler.
    CString text(length, u'\u4141');
    wire.resize(wire.size() + 2 * length, 0x41);
    EXPECT_EQ(Store([&](CArchive& archive) { archive.Exchange(text); }), wire) << length;
    EXPECT_EQ(LoadText(wire), text) << length;
  }
}

TEST(ArchiveTest, LoadsUnmarkedText) {
  // Without the mark the length counts bytes of UTF-8, here three for two characters. It widens
  // after FF in the same way as a marked length.
  EXPECT_EQ(LoadText({3, 'a', 0xC3, 0xA9}), u"aé");
  EXPECT_EQ(LoadText({0xFF, 1, 0, 'a'}), u"a");
  EXPECT_EQ(LoadText({0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'a'}), u"a");
}

TEST(ArchiveTest, ACountWidensAtItsLimit) {
  const std::pair<size_t, Block> cases[] = {{65534, {0xFE, 0xFF}},
                                            {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}}};
  for (auto test : cases) {
    Block& wire = test.second;
    EXPECT_EQ(Store([&](CArchive& archive) { archive.ExchangeCount(test.first, 2); }), wire);
    wire.resize(wire.size() + 2 * test.first);
    EXPECT_EQ(LoadCount(wire, 2), test.first);
    // The count is checked against the bytes that remain, so one byte too few for the last element
    // is refused before any element is read.
    wire.pop_back();
    EXPECT_THROW(LoadCount(wire, 2), CArchiveException);
  }
}

TEST(ArchiveTest, NeverPassesTheBlocksEnd) {
  // The longest length here is 0xFFFFFFFF units. Doubled to bytes it no longer fits 32 bits, and
  // must not wrap into something small enough to pass.
  for (const Block& wire : {Block{}, Block{2, 'a'}, Block{0xFF, 0xFE, 0xFF, 1, 'a'},
                            Block{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                            Block{0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0}}) {
    EXPECT_THROW(LoadText(wire), CArchiveException);
  }

  // Storing has the same limit: a four-byte number or a skip of four does not fit in three bytes.
  Block block(3);
  CArchive archive = CArchive::ForStoring(block);
  uint32_t number = 0;
  EXPECT_THROW(archive.Exchange(number), CArchiveException);
  EXPECT_THROW(archive.Skip(4), CArchiveException);
}

}  // namespace
}  // namespace harbix::test
