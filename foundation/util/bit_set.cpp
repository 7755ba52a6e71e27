#include "foundation/util/bit_set.h"

#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr size_t BITS_PER_BYTE = 8;

uint8_t MaskOf(size_t bit) {
  return static_cast<uint8_t>(1U << bit % BITS_PER_BYTE);
}

}  // namespace

void CBitSet::Attach(MutableBytes block) {
  buffer_.Attach(block);
  bit_count_ = block.size() * BITS_PER_BYTE;
}

void CBitSet::Attach(std::unique_ptr<uint8_t[]> block, size_t size) {
  buffer_.Attach(std::move(block), size);
  bit_count_ = size * BITS_PER_BYTE;
}

void CBitSet::SetSize(size_t bit_count) {
  if (bit_count == bit_count_) return;
  bit_count_ = 0;  // In case the allocation throws.
  buffer_.Alloc((bit_count + BITS_PER_BYTE - 1) / BITS_PER_BYTE, /*zero_fill=*/true);
  bit_count_ = bit_count;
}

void CBitSet::SetBit(size_t bit, bool on) {
  uint8_t& byte = buffer_.GetData()[GetByteIndex(bit)];
  byte = on ? byte | MaskOf(bit) : byte & ~MaskOf(bit);
}

bool CBitSet::TestBit(size_t bit) const {
  return (buffer_.GetData()[GetByteIndex(bit)] & MaskOf(bit)) != 0;
}

void CBitSet::Free() {
  bit_count_ = 0;
  buffer_.Free();
}

size_t CBitSet::GetByteIndex(size_t bit) const {
  if (bit >= bit_count_) throw CMemoryException();
  return bit / BITS_PER_BYTE;
}

}  // namespace harbix
