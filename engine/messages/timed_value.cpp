/*
 * Stores or loads a history element by element, leaving gaps between the fields.
 */
#include "engine/messages/timed_value.h"

namespace harbix {
namespace {

// The gaps take 8 and 4 bytes and the value 8, which leaves 4 for the time.
constexpr size_t IMAGE_SIZE = 24;
constexpr size_t GAP_BEFORE_TIME = 8;
constexpr size_t GAP_BEFORE_VALUE = 4;

}  // namespace

void ExchangeTimedValues(CArchive& archive, TimedValues& values) {
  size_t count = values.size();
  archive.ExchangeCount(count, IMAGE_SIZE);
  // Changes nothing when storing.
  values.resize(count);
  for (CTimedValue& element : values) {
    CTime time = element.GetTime();
    int64_t value = element.GetValue();
    archive.Skip(GAP_BEFORE_TIME);
    archive.Exchange(time);
    archive.Skip(GAP_BEFORE_VALUE);
    archive.Exchange(value);
    element = CTimedValue(time, value);
  }
}

}  // namespace harbix
