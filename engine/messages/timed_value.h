#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/clock.h"

namespace harbix {

/// One sample of an hourly history, or one zone of the bandwidth schedule: a moment and a number.
/// A new one holds the current time and 0. The time may be moved; a value is given whole.
class CTimedValue {
 public:
  CTimedValue() = default;
  CTimedValue(CTime time, int64_t value) : time_(time), value_(value) {}

  CTime& GetTime() { return time_; }
  const CTime& GetTime() const { return time_; }
  int64_t GetValue() const { return value_; }

  bool operator==(const CTimedValue&) const = default;

 private:
  CTime time_ = CTime::Now();
  int64_t value_ = 0;
};

using TimedValues = std::vector<CTimedValue>;

/// Stores or loads a count and 24 bytes for each element. Throws `CArchiveException`.
void ExchangeTimedValues(CArchive& archive, TimedValues& values);

}  // namespace harbix
