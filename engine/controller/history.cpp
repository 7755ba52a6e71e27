#include "engine/controller/history.h"

namespace harbix {

int64_t CHistory::GetHourValue(CTime time) const {
  return EndsInHourOf(time) ? samples_.back().GetValue() : 0;
}

void CHistory::SetHourValue(CTime time, int64_t value) {
  if (EndsInHourOf(time)) {
    samples_.pop_back();
  } else if (samples_.size() == CAPACITY) {
    samples_.erase(samples_.begin());
  }
  samples_.push_back({time, value});
}

bool CHistory::EndsInHourOf(CTime time) const {
  return !samples_.empty() && samples_.back().GetTime().ToLocal().hour == time.ToLocal().hour;
}

void CCounterHistory::Sample(CTime now, uint64_t counter) {
  // The step on which a counter wraps round is not counted.
  const uint64_t growth = counter >= base_ ? counter - base_ : counter - base_ - 1;
  base_ = counter;
  SetHourValue(now, static_cast<int64_t>(static_cast<uint64_t>(GetHourValue(now)) + growth));
}

}  // namespace harbix
