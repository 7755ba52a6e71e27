// What the controller does for a console: it works the stored request off, wish by wish, as fast as
// the link takes the messages.

#include <utility>

#include "engine/controller/harbix_controller.h"
#include "engine/messages/statistics.h"
#include "engine/throttle/throttle_socket_engine.h"
#include "engine/vfs/share_points.h"
#include "platform/core/exception.h"

namespace harbix {

void CHarbixController::ResetLink() {
  CFtpControlConnection::ResetLink();
  RewindConsoleCursors();
}

void CHarbixController::RewindConsoleCursors() {
  pool_.GetConsoleCursor() = 0;
  share_point_cursor_ = 0;
  events_.Rewind();
  file_events_.Rewind();
}

void CHarbixController::OnRequest() {
  DisconnectAsRequested();
  PushToConsole();
}

void CHarbixController::DisconnectAsRequested() {
  CFtpReqMsg& request = GetStoredRequest();
  if (request.disconnect == 0) return;

  // The address guards against a list that has gone stale.
  if (request.session_index >= 0 && std::cmp_less(request.session_index, GetActiveSessionCount())) {
    CHarbixConnection& session = *pool_.GetActive()[request.session_index].session;
    if (IsConnectedTo(session, request.session_address)) session.Close();
  }
  request.ClearDisconnect();
}

/// Each message sent brings another send event, and with it the next pass.
void CHarbixController::PushToConsole() {
  if (!CanSend() || !IsAuthorised() || !PushHostInfo()) return;

  CFtpReqMsg& request = GetStoredRequest();
  if (request.want_transfer_stats && SendXferStats()) request.want_transfer_stats = 0;
  if (request.want_session_stats && SendUserStats()) request.want_session_stats = 0;
  if (request.want_network_stats && SendNetStats()) request.want_network_stats = 0;
  if (request.want_schedule && SendThrottleData()) request.want_schedule = 0;

  if (request.want_sessions && !SendConnections()) request.want_sessions = 0;
  if (request.want_share_points && !SendSharePoints()) request.want_share_points = 0;
  if (request.want_events && !SendEvents()) request.want_events = 0;
  if (request.want_file_events && !SendFileEvents()) request.want_file_events = 0;
  if (request.report_kind != FTP_HIST_NONE &&
      !SendReport(request.report_kind, request.report_index)) {
    request.ClearReport();
  }
}

/// False while one of the two wishes is still open.
bool CHarbixController::PushHostInfo() {
  CFtpReqMsg& request = GetStoredRequest();
  if (request.want_system_info) {
    CFtpSysMsg message;
    if (!FillSysMsg(message) || !SendMsg(FTP_MSG_SYSINFO, message)) return false;
    request.want_system_info = 0;
  }
  if (request.want_os_info) {
    CFtpOsMsg message;
    if (!FillOsMsg(message) || !SendMsg(FTP_MSG_OSINFO, message)) return false;
    request.want_os_info = 0;
  }
  return true;
}

bool CHarbixController::SendXferStats() {
  if (!CanSend()) return false;
  SampleTransfers(CTime::Now());

  CFtpXferMsg message;
  message.files_uploaded = counters_.files_uploaded;
  message.files_downloaded = counters_.files_downloaded;
  message.bytes_uploaded = counters_.bytes_uploaded;
  message.bytes_downloaded = counters_.bytes_downloaded;
  message.uploads_per_hour = histories_.files_uploaded.GetSamples();
  message.downloads_per_hour = histories_.files_downloaded.GetSamples();
  return SendMsg(FTP_MSG_XFERSTATS, message);
}

bool CHarbixController::SendUserStats() {
  if (!CanSend()) return false;
  SampleSessions(CTime::Now());

  CFtpUserMsg message;
  message.active = GetActiveSessionCount();
  message.rejected = counters_.rejected;
  message.accepted = counters_.accepted;
  message.ended_by_idle_timeout = counters_.ended_by_idle_timeout;
  message.ended_by_error = counters_.ended_by_error;
  message.ended_by_peer = counters_.ended_by_peer;
  message.ended_by_shutdown = counters_.ended_by_shutdown;
  message.ended_otherwise = counters_.ended_otherwise;
  message.ended_by_failed_logins = counters_.ended_by_failed_logins;
  message.pool_size = static_cast<uint32_t>(GetSessions().size());
  message.accepted_per_hour = histories_.accepted.GetSamples();
  message.rejected_per_hour = histories_.rejected.GetSamples();
  return SendMsg(FTP_MSG_USERSTATS, message);
}

bool CHarbixController::SendNetStats() {
  if (!CanSend()) return false;
  SampleNetwork(CTime::Now());

  const SocketAddress listening = GetListenAddress().value_or(SocketAddress());
  CFtpNetMsg message;
  message.listen_address = listening.address;
  message.listen_port = listening.port;
  message.bytes_received = CSocketEngine::GetTotalBytesReceived();
  message.bytes_sent = CSocketEngine::GetTotalBytesSent();
  message.socket_count = static_cast<uint32_t>(CSocketEngine::GetSocketCount());
  message.received_per_hour = histories_.bytes_received.GetSamples();
  message.sent_per_hour = histories_.bytes_sent.GetSamples();
  return SendMsg(FTP_MSG_NETSTATS, message);
}

bool CHarbixController::SendThrottleData() {
  if (!CanSend()) return false;
  CFtpThrottleData schedule = CThrottleSocketEngine::GetSchedule();
  return SendMsg(FTP_MSG_THROTTLE, schedule);
}

/// Sends the records that `fill` gives for `cursor` and on, and in a later pass an empty one.
template <typename Record>
bool CHarbixController::SendList(MessageType type, size_t& cursor, size_t count,
                                 const std::function<bool(Record&)>& fill) {
  Record record;
  if (cursor < count) {
    while (cursor < count && CanSend() && fill(record) && SendMsg(type, record)) ++cursor;
    return true;
  }
  if (!SendMsg(type, record)) return true;
  cursor = 0;
  return false;
}

bool CHarbixController::SendConnections() {
  size_t& cursor = pool_.GetConsoleCursor();
  return SendList<CFtpConnMsg>(FTP_MSG_CONNECTION, cursor, GetActiveSessionCount(),
                               [&](CFtpConnMsg& record) {
                                 record = pool_.GetActive()[cursor].record;
                                 return true;
                               });
}

bool CHarbixController::SendSharePoints() {
  return SendList<CFtpSharePtMsg>(
      FTP_MSG_SHAREPOINT, share_point_cursor_, GetSharePointCount(),
      [this](CFtpSharePtMsg& record) { return FillSharePtMsg(share_point_cursor_, record); });
}

/// A log has no end marker, and a later request gets only what has been added since.
template <typename Entry>
bool CHarbixController::SendLog(MessageType type, CConsoleLog<Entry>& log) {
  while (Entry* entry = log.PeekUnread()) {
    if (!SendMsg(type, *entry)) return true;
    log.MarkRead();
  }
  return false;
}

bool CHarbixController::SendEvents() {
  return SendLog(FTP_MSG_EVENT, events_);
}

bool CHarbixController::SendFileEvents() {
  return SendLog(FTP_MSG_FILEEVENT, file_events_);
}

/// A request for a history that does not exist is dropped without a reply.
bool CHarbixController::SendReport(uint8_t kind, int32_t index) {
  const CHistory* history = histories_.Find(kind, index);
  if (history == nullptr) return false;
  try {
    SampleFamily(kind, CTime::Now());
    CFtpReportMsg message;
    message.kind = kind;
    message.index = index;
    message.samples = history->GetSamples();
    return !SendMsg(FTP_MSG_REPORT, message);
  } catch (const CException&) {
    return false;
  }
}

}  // namespace harbix
