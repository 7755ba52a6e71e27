/*
 * Checks the byte containers: who owns a block, which range a search or edit may touch, and when a
 * change of size loses the contents. Buffers can use a block that belongs to someone else, while
 * copies get bytes of their own. Requests that do not fit throw CMemoryException and leave the
 * contents as they were.
 */
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "foundation/util/bit_set.h"
#include "foundation/util/byte_buffer.h"
#include "foundation/util/fifo_buffer.h"
#include "platform/core/exception.h"

namespace harbix::test {
namespace {

CSearchableBuffer BufferOf(std::string_view text) {
  CSearchableBuffer buffer(text.size());
  buffer.Write(0, AsBytes(text));
  return buffer;
}

TEST(ByteBufferTest, AnAttachedBlockStaysItsOwners) {
  std::array<uint8_t, 3> block = {1, 2, 3};
  CByteBuffer buffer;
  buffer.Attach(block);
  buffer.Free();
  EXPECT_EQ(block, (std::array<uint8_t, 3>{1, 2, 3}));

  buffer.Attach(block);
  // The size matches, so the attached block is used again and zeroed in place; no new one is made.
  EXPECT_EQ(buffer.Alloc(block.size(), /*zero_fill=*/true), block.data());
  EXPECT_EQ(block, (std::array<uint8_t, 3>{}));
  EXPECT_EQ(buffer.Alloc(0), nullptr);
}

TEST(ByteBufferTest, ACopyOwnsItsBytes) {
  CSearchableBuffer original = BufferOf("abc");
  CSearchableBuffer alias;
  alias.AttachTo(original);
  const CSearchableBuffer copy = alias;
  // Written through the alias, so it changes the original's bytes but not those of the copy made
  // before.
  alias.Write(0, AsBytes("x"));
  EXPECT_EQ(AsChars(copy.GetBytes()), "abc");

  // The source shares the target's own bytes, so they must not be released before they have been
  // copied.
  original = alias;
  EXPECT_EQ(AsChars(original.GetBytes()), "xbc");
}

TEST(SearchableBufferTest, SearchesOnlyTheGivenRange) {
  const CSearchableBuffer buffer = BufferOf("abcabc\xFF");
  // The range starts at its first index and stops before its last: the 'a' at 3 is found in 1 to 6
  // but not in 1 to 3. A reversed range finds nothing, and an end beyond the buffer is cut back.
  EXPECT_EQ(buffer.FindByte('a', 1, 6), 3U);
  EXPECT_EQ(buffer.FindByte('a', 1, 3), std::nullopt);
  EXPECT_EQ(buffer.FindByte('a', 3, 1), std::nullopt);
  EXPECT_EQ(buffer.FindByte(0xFF, 0, 100), 6U);
  // Searches downwards and includes the starting index.
  EXPECT_EQ(buffer.ReverseFindByte('c', 4), 2U);
  EXPECT_EQ(buffer.ReverseFindByte('a', 0), 0U);
  EXPECT_EQ(buffer.ReverseFindByte('b', 0), std::nullopt);
  EXPECT_EQ(buffer.FindOneOf(AsBytes("cb"), 0, 6), 1U);
  EXPECT_EQ(buffer.FindOneOf({}, 0, 6), std::nullopt);
  EXPECT_EQ(buffer.Find(AsBytes("bc"), 2, 6), 4U);
  // The match at 4 also needs index 5, which lies outside the range, so the whole pattern has to
  // fit.
  EXPECT_EQ(buffer.Find(AsBytes("bc"), 2, 5), std::nullopt);
}

TEST(SearchableBufferTest, EditsKeepTheSize) {
  CSearchableBuffer buffer = BufferOf("abcdef");
  buffer.Erase(1, 2);
  // "def" moves down to index 1, and the last two bytes keep their old values.
  EXPECT_EQ(AsChars(buffer.GetBytes()), "adefef");
  buffer.Insert(1, AsBytes("XY"));
  // Inserting pushes the final "ef" out of the buffer.
  EXPECT_EQ(AsChars(buffer.GetBytes()), "aXYdef");
  buffer.InsertByte(5, '!');

  // 5 + 2 exceeds the size of 6. A position past the end throws even when nothing is to be erased.
  EXPECT_THROW(buffer.Insert(5, AsBytes("XY")), CMemoryException);
  EXPECT_THROW(buffer.Erase(7, 0), CMemoryException);
  EXPECT_EQ(AsChars(buffer.GetBytes()), "aXYde!");
}

TEST(FifoBufferTest, HandsOutWhatCameInAndRefusesMore) {
  CFifoBuffer fifo(5);
  fifo.Append(AsBytes("abcd"));
  // Bytes can be written straight into the free space, but they count only after Commit.
  fifo.GetFreeSpace()[0] = 'e';
  fifo.Commit(1);
  EXPECT_THROW(fifo.Append(AsBytes("f")), CMemoryException);
  EXPECT_THROW(fifo.Commit(1), CMemoryException);

  fifo.Consume(2);
  EXPECT_THROW(fifo.Consume(4), CMemoryException);
  EXPECT_EQ(AsChars(fifo.GetFilled()), "cde");
  // Three of the 5 bytes are still filled, so the consumed space is available again.
  EXPECT_EQ(fifo.GetRoom(), 2U);
}

TEST(FifoBufferTest, OnlyANewBlockStartsEmpty) {
  CFifoBuffer fifo(4);
  fifo.Append(AsBytes("abc"));
  // The same size keeps the contents; another size or a newly attached block empties the buffer.
  fifo.Alloc(4);
  CFifoBuffer copy;
  copy = fifo;
  EXPECT_EQ(AsChars(copy.GetFilled()), "abc");

  fifo.Alloc(2);
  EXPECT_EQ(fifo.GetFill(), 0U);
  copy.Attach(std::make_unique<uint8_t[]>(1), 1);
  EXPECT_EQ(copy.GetFill(), 0U);
}

TEST(BitSetTest, CountsFromTheLowestBitOfTheFirstByte) {
  std::array<uint8_t, 2> block = {0x06, 0};
  CBitSet bits(block);
  bits.SetBit(0, true);
  bits.SetBit(1, false);
  bits.SetBit(15, true);
  // 0x06 has bits 1 and 2 set. Setting 0 and clearing 1 leaves 0 and 2, which is 0x05; bit 15 is
  // the top bit of the second byte.
  EXPECT_EQ(block, (std::array<uint8_t, 2>{0x05, 0x80}));
  EXPECT_THROW(bits.SetBit(16, true), CMemoryException);

  const CBitSet copy = bits;
  bits.ClearAll();
  EXPECT_FALSE(bits.TestBit(15));
  EXPECT_TRUE(copy.TestBit(15));
}

TEST(BitSetTest, AnotherSizeClearsTheBits) {
  CBitSet bits(9);
  bits.SetBit(8, true);
  bits.SetSize(9);
  EXPECT_TRUE(bits.TestBit(8));
  // 9 and 10 bits both take two bytes, yet the bits are cleared because the count differs.
  bits.SetSize(10);
  EXPECT_FALSE(bits.TestBit(8));
}

}  // namespace
}  // namespace harbix::test
