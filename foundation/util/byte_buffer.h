#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/bytes.h"

namespace harbix {

/// A block of bytes that the buffer owns or only points at. It never grows, and a copy always owns
/// its bytes. One thread at a time. Whatever allocates throws `CMemoryException`.
class CByteBuffer {
 public:
  CByteBuffer() = default;
  explicit CByteBuffer(size_t size, bool zero_fill = false);
  CByteBuffer(const CByteBuffer& other);
  CByteBuffer& operator=(const CByteBuffer& other);
  virtual ~CByteBuffer() = default;

  /// Points at a block that stays its owner's. An earlier block of our own lives until `Free`.
  virtual void Attach(MutableBytes block);
  void AttachTo(CByteBuffer& other) { Attach(other.block_); }

  /// Takes a block over, in place of the one owned so far.
  void Attach(std::unique_ptr<uint8_t[]> block, size_t size);

  /// Keeps the present block if it has this size. Returns null for size 0; empty after a failure.
  uint8_t* Alloc(size_t size, bool zero_fill = false);

  virtual void Free();

  size_t GetSize() const { return block_.size(); }
  uint8_t* GetData() { return block_.data(); }
  const uint8_t* GetData() const { return block_.data(); }
  MutableBytes GetBytes() { return block_; }
  Bytes GetBytes() const { return block_; }

 private:
  /// Only for a buffer that is empty.
  void AllocateBlock(size_t size);
  void CopyBlock(Bytes source);

  std::unique_ptr<uint8_t[]> owned_;
  MutableBytes block_;
};

/// A buffer that can be searched and edited in place.
///
/// A search looks at the positions from `from` up to but not including `to`, as far as the block
/// goes. An edit that would leave the block throws `CMemoryException` and changes nothing.
class CSearchableBuffer : public CByteBuffer {
 public:
  using CByteBuffer::CByteBuffer;

  void Zero();

  std::optional<size_t> FindByte(uint8_t byte, size_t from, size_t to) const;
  std::optional<size_t> FindOneOf(Bytes set, size_t from, size_t to) const;
  std::optional<size_t> Find(Bytes pattern, size_t from, size_t to) const;

  /// Looks at `from` itself and then towards the front.
  std::optional<size_t> ReverseFindByte(uint8_t byte, size_t from) const;

  /// Closes the gap; the block's last `count` bytes keep their old contents.
  void Erase(size_t offset, size_t count);

  /// Makes room by pushing as many bytes off the block's end. `source` lies outside the block.
  void Insert(size_t offset, Bytes source);
  void InsertByte(size_t offset, uint8_t byte) { Insert(offset, {&byte, 1}); }

  void Write(size_t offset, Bytes source);

 private:
  /// The block from `offset` on, which must be at least `count` bytes.
  MutableBytes GetTail(size_t offset, size_t count);
};

}  // namespace harbix
