#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/clock.h"

namespace harbix {

/// One sample of an hourly history, or one zone of the bandwidth schedule.
struct CTimedValue {
  CTime time = CTime::Now();
  int64_t value = 0;

  bool operator==(const CTimedValue&) const = default;
};

using TimedValues = std::vector<CTimedValue>;

/// Stores or loads a count and 24 bytes for each element. Throws `CArchiveException`.
void ExchangeTimedValues(CArchive& archive, TimedValues& values);

}  // namespace harbix
