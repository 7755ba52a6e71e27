#pragma once

#include "foundation/util/byte_buffer.h"

namespace harbix {

/// A fixed number of bits; bit 0 is the lowest of the first byte. A copy owns its bits. One thread
/// at a time. Naming a bit beyond the count throws `CMemoryException`.
class CBitSet {
 public:
  CBitSet() = default;
  explicit CBitSet(size_t bit_count) { SetSize(bit_count); }
  explicit CBitSet(MutableBytes block) { Attach(block); }
  CBitSet(std::unique_ptr<uint8_t[]> block, size_t size) { Attach(std::move(block), size); }

  /// Works on the bits of a block that stays its owner's, or of one that is handed over.
  void Attach(MutableBytes block);
  void Attach(std::unique_ptr<uint8_t[]> block, size_t size);

  /// Clears every bit, unless the count is the present one.
  void SetSize(size_t bit_count);
  size_t GetSize() const { return bit_count_; }

  void SetBit(size_t bit, bool on);
  bool TestBit(size_t bit) const;
  void ClearAll() { buffer_.Zero(); }
  void Free();

 private:
  size_t GetByteIndex(size_t bit) const;

  CSearchableBuffer buffer_;
  size_t bit_count_ = 0;
};

}  // namespace harbix
