#pragma once

#include "foundation/util/byte_buffer.h"

namespace harbix {

/// A buffer that is filled at the back and emptied from the front. What it holds is always one run
/// at the start of the block, and a new block starts empty. One thread at a time.
///
/// Putting in more than there is room for, or taking out more than is held, throws
/// `CMemoryException` and changes nothing.
class CFifoBuffer : public CSearchableBuffer {
 public:
  using CSearchableBuffer::Attach;
  using CSearchableBuffer::CSearchableBuffer;

  void Attach(MutableBytes block) override;
  void Free() override;

  /// Forgets what is held and keeps the block.
  virtual void Reset() { fill_ = 0; }

  size_t GetFill() const { return fill_; }
  size_t GetRoom() const { return GetSize() - fill_; }
  Bytes GetFilled() const { return GetBytes().first(fill_); }
  MutableBytes GetFreeSpace() { return GetBytes().subspan(fill_); }

  /// Counts the first `count` bytes of the free space as held, once they have been written.
  void Commit(size_t count);

  void Append(Bytes source);
  void Consume(size_t count);

 private:
  size_t fill_ = 0;
};

}  // namespace harbix
