#pragma once

#include <cstdint>
#include <vector>

#include "engine/controller/history.h"

namespace harbix {

/// Every hourly history of the service. They outlast its stops and starts.
struct ServiceHistories {
  std::vector<CHistory> share_points;
  CCounterHistory bytes_received;
  CCounterHistory bytes_sent;
  CCounterHistory accepted;
  CCounterHistory rejected;
  CCounterHistory files_uploaded;
  CCounterHistory files_downloaded;
  CHistory reserved[2];

  /// The history that a console calls by this `HistoryKind` and index; null if there is none.
  const CHistory* Find(uint8_t kind, int32_t index) const;

  void ResetBases();
};

}  // namespace harbix
