// Starting and stopping the service, its tick, and where its events go.

#include "engine/controller/harbix_controller.h"

#include <utility>

#include "engine/access/address_filter.h"
#include "engine/settings/setting_keys.h"
#include "engine/settings/setting_readers.h"
#include "engine/throttle/throttle_socket_engine.h"
#include "engine/vfs/share_points.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/core/host_names.h"

namespace harbix {
namespace {

constexpr int BACKLOG = 5;

}  // namespace

CHarbixController::~CHarbixController() {
  // A session that is cut off in mid-transfer still writes to the log.
  DeleteConnections();
}

bool CHarbixController::Init() {
  if (!InitConsole(/*engine_mode=*/true)) return false;

  try {
    rejection_.AllocBuffers();
  } catch (const CException&) {
    ReportError(u"Failed to create controller message stream");
    return false;
  }

  try {
    histories_.share_points.resize(GetSharePointCount());
  } catch (const CException&) {
    ReportError(u"Failed to create FTP console objects");
    return false;
  }
  return true;
}

bool CHarbixController::StartService() {
  thread_.AssertCurrent();
  stopped_ = false;
  port_refused_ = false;
  ResetCounters();
  if (!CheckSettings() || !OpenFtpPort()) return false;

  try {
    if (BuildPool()) {
      SampleAll(CTime::Now());
      return true;
    }
  } catch (const CException&) {
    ReportError(u"Memory exception in controller startup");
  }
  DeleteConnections();
  return false;
}

void CHarbixController::StopService(bool shut_sessions_down) {
  thread_.AssertCurrent();
  stopped_ = true;
  if (CFtpSocket* listener = GetListenSocket()) listener->Close();
  second_listen_socket_.Close();
  if (!shut_sessions_down) return;
  for (const auto& active : pool_.GetActive()) active.session->Shutdown();
}

void CHarbixController::DeleteConnections() {
  thread_.AssertCurrent();
  pool_.Clear();
  CThrottleSocketEngine::SetActiveSessionCount(0);
}

bool CHarbixController::IsRunning() const {
  return GetListenSocket() != nullptr && GetListenSocket()->IsOpen();
}

std::optional<uint16_t> CHarbixController::GetFtpPort() const {
  return GetTcpPort(GetSettings());
}

std::optional<SocketAddress> CHarbixController::GetListenAddress() const {
  return IsRunning() ? GetListenSocket()->GetSockName() : std::nullopt;
}

std::optional<CString> CHarbixController::GetHostAddress() {
  const std::optional<CString> name = os::GetHostName();
  if (!name) return std::nullopt;
  const std::vector<uint32_t> addresses = os::LookUpHost(*name);
  if (addresses.empty()) return std::nullopt;
  return os::AddressToText(addresses.front());
}

void CHarbixController::OnSend(CFtpSocket* socket) {
  CFtpControlConnection::OnSend(socket);
  if (rejection_.Owns(socket)) return rejection_.OnSend(socket);
  try {
    PushToConsole();
  } catch (const CException&) {
    socket->Close();
  }
}

void CHarbixController::OnClose(CFtpSocket* socket) {
  CFtpControlConnection::OnClose(socket);
  rejection_.Close(socket);
}

void CHarbixController::OnTlsClose(CFtpSocket* socket) {
  CFtpControlConnection::OnTlsClose(socket);
  rejection_.Close(socket);
}

void CHarbixController::OnTlsError(CFtpSocket* socket) {
  CFtpControlConnection::OnTlsError(socket);
  rejection_.Close(socket);
}

void CHarbixController::OnTimer() {
  thread_.AssertCurrent();
  CFtpControlConnection::OnTimer();
  for (const auto& active : pool_.GetActive()) active.session->PostEvent(FTP_EVENT_TIMER, nullptr);
  rejection_.OnTimer();
  SampleWhenDue();
}

void CHarbixController::AddFileCounts(uint64_t uploaded, uint64_t downloaded) {
  counters_.files_uploaded += uploaded;
  counters_.files_downloaded += downloaded;
}

void CHarbixController::AddByteCounts(uint64_t uploaded, uint64_t downloaded) {
  counters_.bytes_uploaded += uploaded;
  counters_.bytes_downloaded += downloaded;
}

void CHarbixController::AddFileEvent(const TransferReport& report) {
  CFtpFileEventMsg event;
  event.kind = CFtpFileEventMsg::KIND_TRANSFER;
  event.flags = report.flags;
  event.file = report.file;
  event.user = report.user;
  event.start = report.start;
  event.end = report.end;
  event.file_bytes = report.file_bytes;
  event.data_bytes = report.data_bytes;
  file_events_.AppendNumbered(std::move(event));
}

std::unique_ptr<CHarbixConnection> CHarbixController::CreateConnection(CFtpEventSink& sink) {
  return std::make_unique<CHarbixConnection>(*this, sink);
}

bool CHarbixController::OpenFtpPort() {
  CFtpSocket& listener = *GetListenSocket();
  listener.Close();
  if (!IsSettingTrue(GetSettings(), setting::NET_TCP_PORT_STATE)) return true;

  // Cut to 16 bits, a mistyped port would open the service on a port that nobody asked for.
  const std::optional<uint16_t> port = GetFtpPort();
  if (!port) {
    ReportError(
        DescribeUnreadablePort(GetSettings().GetString(setting::NET_TCP_PORT).value_or(CString())));
    return false;
  }
  if (listener.CreateEx(*port, GetBindAddress(), PeerCertificateMode::FromContext) &&
      listener.Listen(BACKLOG)) {
    return true;
  }
  port_refused_ = true;
  ReportError(
      Format("Failed to create FTP service listen socket ({} {})", setting::NET_TCP_PORT, *port));
  return false;
}

bool CHarbixController::CheckSettings() {
  const std::optional<CString> problem = FindSettingThatStopsTheStart(GetSettings());
  if (problem) ReportError(*problem);
  return !problem;
}

bool CHarbixController::BuildPool() {
  DeleteConnections();
  const int32_t count = GetPoolSize(GetSettings());
  pool_.Reserve(count);

  for (int32_t index = 0; index < count; ++index) {
    std::unique_ptr<CHarbixConnection> session = CreateConnection(GetEventSink());
    if (!session || !session->Init()) {
      ReportError(Format("Failed to create connection object (index {})", index));
      return false;
    }
    session->CloseSockets();
    pool_.AddFree(std::move(session));
  }
  return true;
}

void CHarbixController::ResetCounters() {
  counters_ = {};
  histories_.ResetBases();
  last_sample_time_ = CTime::Now();
  file_events_.RestartNumbering();
  RewindConsoleCursors();
}

}  // namespace harbix
