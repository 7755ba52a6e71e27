#include "platform/core/archive.h"

#include <algorithm>
#include <climits>

#include "platform/core/exception.h"

namespace harbix {
namespace {

// A length takes the narrowest field that holds it; all bits set say that a wider one follows.
constexpr uint8_t WIDER_THAN_BYTE = 0xFF;
constexpr uint16_t WIDER_THAN_WORD = 0xFFFF;

/// Stands where a text's 16-bit length would: the real length follows, and counts UTF-16 units.
constexpr uint16_t UTF16_MARKER = 0xFFFE;

void RequireRoom(const CArchive& archive, size_t count, size_t element_size = 1) {
  if (element_size != 0 && count > archive.GetRemaining() / element_size) {
    throw CArchiveException(archive.IsStoring() ? "the archive is full" : "the archive ends early");
  }
}

template <std::integral T>
void Store(CArchive& archive, T value) {
  archive.Exchange(value);
}

template <std::integral T>
T Load(CArchive& archive) {
  T value = 0;
  archive.Exchange(value);
  return value;
}

/// 16 bits for a length below `limit`, otherwise 32.
void StoreWideLength(CArchive& archive, size_t length, uint16_t limit) {
  if (length < limit) {
    Store(archive, static_cast<uint16_t>(length));
    return;
  }
  Store(archive, WIDER_THAN_WORD);
  Store(archive, static_cast<uint32_t>(length));
}

size_t FinishWideLength(CArchive& archive, uint16_t word) {
  return word == WIDER_THAN_WORD ? Load<uint32_t>(archive) : word;
}

void StoreText(CArchive& archive, CStringView text) {
  Store(archive, WIDER_THAN_BYTE);
  Store(archive, UTF16_MARKER);
  Store(archive, static_cast<uint8_t>(std::min<size_t>(text.size(), WIDER_THAN_BYTE)));
  if (text.size() >= WIDER_THAN_BYTE) StoreWideLength(archive, text.size(), UTF16_MARKER);
  for (const char16_t unit : text) Store(archive, unit);
}

/// Nothing when the marker stands in the length's place.
std::optional<size_t> LoadTextLength(CArchive& archive) {
  const auto byte = Load<uint8_t>(archive);
  if (byte != WIDER_THAN_BYTE) return byte;
  const auto word = Load<uint16_t>(archive);
  if (word == UTF16_MARKER) return std::nullopt;
  return FinishWideLength(archive, word);
}

template <typename Unit>
std::basic_string<Unit> LoadUnits(CArchive& archive, size_t count) {
  RequireRoom(archive, count, sizeof(Unit));
  std::basic_string<Unit> units(count, Unit{});
  for (Unit& unit : units) archive.Exchange(unit);
  return units;
}

CString LoadText(CArchive& archive) {
  if (const auto bytes = LoadTextLength(archive)) {
    return FromCodePage(LoadUnits<char>(archive, *bytes));
  }
  const auto units = LoadTextLength(archive);
  if (!units) throw CArchiveException("a text is marked twice");
  return LoadUnits<char16_t>(archive, *units);
}

}  // namespace

CArchive::CArchive(bool storing, MutableBytes output, Bytes input)
    : storing_(storing), output_(output), input_(input) {}

CArchive CArchive::ForStoring(MutableBytes block) {
  return {true, block, {}};
}

CArchive CArchive::ForLoading(Bytes block) {
  return {false, {}, block};
}

size_t CArchive::GetRemaining() const {
  return (storing_ ? output_.size() : input_.size()) - position_;
}

void CArchive::Skip(size_t count) {
  RequireRoom(*this, count);
  if (storing_) std::ranges::fill(output_.subspan(position_, count), 0);
  position_ += count;
}

void CArchive::ExchangeCount(size_t& count, size_t element_size) {
  if (storing_) {
    StoreWideLength(*this, count, WIDER_THAN_WORD);
    return;
  }
  const size_t loaded = FinishWideLength(*this, Load<uint16_t>(*this));
  RequireRoom(*this, loaded, element_size);
  count = loaded;
}

void CArchive::ExchangeField(CTime& time) {
  auto seconds = static_cast<uint32_t>(time.GetSeconds());
  ExchangeField(seconds);
  if (!storing_) time = CTime(seconds);
}

void CArchive::ExchangeField(CString& text) {
  if (storing_) {
    StoreText(*this, text);
  } else {
    text = LoadText(*this);
  }
}

uint64_t CArchive::ExchangeBits(uint64_t bits, size_t width) {
  RequireRoom(*this, width);
  if (!storing_) bits = 0;
  for (size_t shift = 0; shift < width * CHAR_BIT; shift += CHAR_BIT, ++position_) {
    if (storing_) {
      output_[position_] = static_cast<uint8_t>(bits >> shift);
    } else {
      bits |= uint64_t{input_[position_]} << shift;
    }
  }
  return bits;
}

}  // namespace harbix
