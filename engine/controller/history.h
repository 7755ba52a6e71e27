#pragma once

#include <cstdint>

#include "engine/messages/timed_value.h"
#include "platform/core/clock.h"

namespace harbix {

/// One value for each hour, oldest first, for a week at most. Two moments count as the same hour
/// when the local clock shows the same hour of the day at both.
class CHistory {
 public:
  static constexpr size_t CAPACITY = 7 * 24;

  /// The newest sample if it is for the hour of `time`, otherwise 0.
  int64_t GetHourValue(CTime time) const;

  /// Replaces the newest sample if it is for the hour of `time`, otherwise adds one.
  void SetHourValue(CTime time, int64_t value);

  const TimedValues& GetSamples() const { return samples_; }

 private:
  bool EndsInHourOf(CTime time) const;

  TimedValues samples_;
};

/// The history of how much a running counter grows in each hour.
class CCounterHistory : public CHistory {
 public:
  /// Books the counter's growth since the previous sample to the hour of `now`.
  void Sample(CTime now, uint64_t counter);

  /// Measures the next sample from 0. The samples stay.
  void ResetBase() { base_ = 0; }

 private:
  uint64_t base_ = 0;
};

}  // namespace harbix
