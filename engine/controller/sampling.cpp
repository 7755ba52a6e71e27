// What goes into the hourly histories, and when.

#include <chrono>

#include "engine/controller/harbix_controller.h"
#include "engine/vfs/share_points.h"
#include "foundation/net/socket_engine.h"
#include "platform/core/exception.h"

namespace harbix {
namespace {

constexpr uint64_t MEGABYTE = 1 << 20;

constexpr HistoryKind ALL_FAMILIES[] = {FTP_HIST_SHAREPOINT, FTP_HIST_NETWORK, FTP_HIST_SESSIONS,
                                        FTP_HIST_TRANSFERS, FTP_HIST_RESERVED};

uint32_t GetUsagePercent(const CFtpSharePtMsg& share_point) {
  const uint64_t total = share_point.space_total / MEGABYTE;
  const uint64_t part = share_point.space_part / MEGABYTE;
  return total == 0 ? 0 : static_cast<uint32_t>(100 * part / total);
}

}  // namespace

void CHarbixController::SampleSharePoints(CTime now) {
  for (size_t index = 0; index < histories_.share_points.size(); ++index) {
    CFtpSharePtMsg share_point;
    const uint32_t percent = FillSharePtMsg(index, share_point) ? GetUsagePercent(share_point) : 0;
    histories_.share_points[index].SetHourValue(now, percent);
  }
}

void CHarbixController::SampleNetwork(CTime now) {
  histories_.bytes_received.Sample(now, CSocketEngine::GetTotalBytesReceived());
  histories_.bytes_sent.Sample(now, CSocketEngine::GetTotalBytesSent());
}

void CHarbixController::SampleSessions(CTime now) {
  histories_.accepted.Sample(now, counters_.accepted);
  histories_.rejected.Sample(now, counters_.rejected);
}

void CHarbixController::SampleTransfers(CTime now) {
  histories_.files_uploaded.Sample(now, counters_.files_uploaded);
  histories_.files_downloaded.Sample(now, counters_.files_downloaded);
}

bool CHarbixController::FillSharePtMsg(size_t index, CFtpSharePtMsg& message) {
  if (index >= GetSharePointCount()) return false;
  message.id = static_cast<int32_t>(index);
  message.name = GetSharePoint(index).name;
  message.path = GetSharePointPath(index);
  const CHistory* history = histories_.Find(FTP_HIST_SHAREPOINT, message.id);
  message.usage_history = history != nullptr ? history->GetSamples() : TimedValues();
  return true;
}

void CHarbixController::SampleFamily(uint8_t kind, CTime now) {
  switch (kind) {
    case FTP_HIST_SHAREPOINT:
      return SampleSharePoints(now);
    case FTP_HIST_NETWORK:
      return SampleNetwork(now);
    case FTP_HIST_SESSIONS:
      return SampleSessions(now);
    case FTP_HIST_TRANSFERS:
      return SampleTransfers(now);
    case FTP_HIST_RESERVED:
      return SampleReserved(now);
    default:
      return;
  }
}

void CHarbixController::SampleAll(CTime now) {
  for (const HistoryKind kind : ALL_FAMILIES) SampleFamily(kind, now);
  last_sample_time_ = now;
}

void CHarbixController::SampleWhenDue() {
  // Whole days do not count: the histories go by the hour of the day.
  const CTime now = CTime::Now();
  const auto elapsed = std::chrono::abs(now - last_sample_time_) % std::chrono::days(1);
  if (elapsed < std::chrono::hours(1)) return;
  try {
    SampleAll(now);
  } catch (const CMemoryException&) {
    // The next tick tries again.
  }
}

}  // namespace harbix
