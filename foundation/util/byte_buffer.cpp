#include "foundation/util/byte_buffer.h"

#include <algorithm>

#include "platform/core/exception.h"

namespace harbix {
namespace {

std::optional<size_t> AsPosition(size_t found) {
  if (found == std::string_view::npos) return std::nullopt;
  return found;
}

}  // namespace

CByteBuffer::CByteBuffer(size_t size, bool zero_fill) {
  AllocateBlock(size);
  if (zero_fill) std::ranges::fill(block_, 0);
}

CByteBuffer::CByteBuffer(const CByteBuffer& other) {
  CopyBlock(other.block_);
}

CByteBuffer& CByteBuffer::operator=(const CByteBuffer& other) {
  if (this == &other) return *this;
  // The other buffer may be attached to our block, so that has to outlast the copying.
  const auto previous = std::move(owned_);
  Free();
  CopyBlock(other.block_);
  return *this;
}

void CByteBuffer::Attach(MutableBytes block) {
  block_ = block;
}

void CByteBuffer::Attach(std::unique_ptr<uint8_t[]> block, size_t size) {
  owned_ = std::move(block);
  Attach({owned_.get(), size});
}

uint8_t* CByteBuffer::Alloc(size_t size, bool zero_fill) {
  if (size != GetSize()) {
    Free();
    AllocateBlock(size);
  }
  if (zero_fill) std::ranges::fill(block_, 0);
  return GetData();
}

void CByteBuffer::Free() {
  owned_.reset();
  block_ = {};
}

void CByteBuffer::AllocateBlock(size_t size) {
  if (size == 0) return;
  owned_ = std::make_unique_for_overwrite<uint8_t[]>(size);
  block_ = {owned_.get(), size};
}

void CByteBuffer::CopyBlock(Bytes source) {
  AllocateBlock(source.size());
  std::ranges::copy(source, GetData());
}

void CSearchableBuffer::Zero() {
  std::ranges::fill(GetBytes(), 0);
}

std::optional<size_t> CSearchableBuffer::FindByte(uint8_t byte, size_t from, size_t to) const {
  return Find({&byte, 1}, from, to);
}

std::optional<size_t> CSearchableBuffer::FindOneOf(Bytes set, size_t from, size_t to) const {
  return AsPosition(AsChars(GetBytes()).substr(0, to).find_first_of(AsChars(set), from));
}

std::optional<size_t> CSearchableBuffer::Find(Bytes pattern, size_t from, size_t to) const {
  return AsPosition(AsChars(GetBytes()).substr(0, to).find(AsChars(pattern), from));
}

std::optional<size_t> CSearchableBuffer::ReverseFindByte(uint8_t byte, size_t from) const {
  return AsPosition(AsChars(GetBytes()).rfind(static_cast<char>(byte), from));
}

void CSearchableBuffer::Erase(size_t offset, size_t count) {
  const MutableBytes tail = GetTail(offset, count);
  std::shift_left(tail.begin(), tail.end(), std::ssize(tail.first(count)));
}

void CSearchableBuffer::Insert(size_t offset, Bytes source) {
  const MutableBytes tail = GetTail(offset, source.size());
  std::shift_right(tail.begin(), tail.end(), std::ssize(source));
  Write(offset, source);
}

void CSearchableBuffer::Write(size_t offset, Bytes source) {
  std::copy_n(source.data(), source.size(), GetTail(offset, source.size()).data());
}

MutableBytes CSearchableBuffer::GetTail(size_t offset, size_t count) {
  if (offset > GetSize() || count > GetSize() - offset) throw CMemoryException();
  return GetBytes().subspan(offset);
}

}  // namespace harbix
