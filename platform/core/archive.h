#pragma once

#include <concepts>
#include <cstdint>

#include "platform/core/bytes.h"
#include "platform/core/clock.h"
#include "platform/core/text.h"

namespace harbix {

/// Stores values into a fixed block of memory, or loads them from one, in little-endian order.
///
/// `Exchange` works in the archive's direction, so a class lists its fields once for both. Running
/// past the block's end throws `CArchiveException`. The block must outlive the archive.
class CArchive {
 public:
  static CArchive ForStoring(MutableBytes block);
  static CArchive ForLoading(Bytes block);

  bool IsStoring() const { return storing_; }

  /// How many bytes have been stored or loaded, and how many of the block are left.
  size_t GetPosition() const { return position_; }
  size_t GetRemaining() const;

  /// Exchanges each field in turn. An integer takes its own width, a time 32 bits, and a text is a
  /// marker, a length and UTF-16 code units; unmarked code-page text can be loaded too. An array
  /// is its elements, without a count.
  template <typename... Fields>
  void Exchange(Fields&... fields) {
    (ExchangeField(fields), ...);
  }

  /// Stores zeros, or passes over as many bytes.
  void Skip(size_t count);

  /// Exchanges the length of a list: 16 bits, or 0xFFFF and 32 bits. A loaded count is refused
  /// unless that many elements of `element_size` bytes can still follow.
  void ExchangeCount(size_t& count, size_t element_size);

 private:
  CArchive(bool storing, MutableBytes output, Bytes input);

  template <std::integral T>
  void ExchangeField(T& value) {
    value = static_cast<T>(ExchangeBits(static_cast<uint64_t>(value), sizeof(T)));
  }
  template <typename T, size_t N>
  void ExchangeField(T (&elements)[N]) {
    for (T& element : elements) ExchangeField(element);
  }
  void ExchangeField(CTime& time);
  void ExchangeField(CString& text);

  /// Stores and returns `bits`, or returns what was loaded.
  uint64_t ExchangeBits(uint64_t bits, size_t width);

  bool storing_;
  MutableBytes output_;
  Bytes input_;
  size_t position_ = 0;
};

}  // namespace harbix
