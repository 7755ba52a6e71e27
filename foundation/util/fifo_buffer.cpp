#include "foundation/util/fifo_buffer.h"

#include <cstring>

#include "platform/core/exception.h"

namespace harbix {

void CFifoBuffer::Attach(MutableBytes block) {
  CSearchableBuffer::Attach(block);
  Reset();
}

void CFifoBuffer::Free() {
  CSearchableBuffer::Free();
  Reset();
}

void CFifoBuffer::Commit(size_t count) {
  if (count > GetRoom()) throw CMemoryException();
  fill_ += count;
}

void CFifoBuffer::Append(Bytes source) {
  Write(fill_, source);
  fill_ += source.size();
}

void CFifoBuffer::Consume(size_t count) {
  if (count > fill_) throw CMemoryException();
  fill_ -= count;
  // Not `Erase`, which would move the free space too.
  if (count > 0 && fill_ > 0) std::memmove(GetData(), GetData() + count, fill_);
}

}  // namespace harbix
