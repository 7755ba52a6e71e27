/*
 * Hosts the FTP service for the application and copies its state into the status view. Starting
 * clears the list and, if the port was refused, adds the host's reason to the engine's message.
 * From then on each tick runs the engine's own work first and then `RefreshStatus`, which rewrites
 * the rows in place.
 */
#include "app/shell/my_ftp_controller.h"

#include "app/shell/my_ftp_connection.h"
#include "platform/core/format.h"
#include "platform/core/native_socket.h"

namespace harbix {
namespace {

/// Below it, the host lets only the privileged listen.
constexpr uint16_t FIRST_UNPRIVILEGED_PORT = 1024;

// The file counts here are those of the user record, while the totals in `RefreshStatus` come from
// the session's own getters.
SessionRow MakeRow(const CHarbixConnection& session) {
  const CSessionUser& user = session.GetUser();
  return {.user = user.GetIdentity(),
          .start_time = session.GetStartTime(),
          .files_uploaded = user.files_uploaded,
          .files_downloaded = user.files_downloaded,
          .command_line = session.GetMaskedCommandLine(),
          .secure = session.GetControlSocket().IsSecure()};
}

}  // namespace

bool CMyFtpController::StartService() {
  view_.DeleteRows(CStatusView::ALL, CStatusView::ALL);
  if (CHarbixController::StartService()) return true;

  // The engine names the port that it could not open, but not what the host had against it.
  if (!WasPortRefused()) return false;
  const std::optional<uint16_t> port = GetFtpPort();
  const std::error_code error = os::GetLastSocketError();
  // Appended, because `last_error_` already holds the text that came in through `ReportError`.
  last_error_ += Format(": {}", error.message());
  // With permission denied, port 21 gets this hint and port 2121 does not.
  if (error == std::errc::permission_denied && port && *port < FIRST_UNPRIVILEGED_PORT) {
    last_error_ += Format("; only a user with the right to bind ports below {} may listen there",
                          FIRST_UNPRIVILEGED_PORT);
  }
  return false;
}

void CMyFtpController::OnTimer() {
  CHarbixController::OnTimer();
  RefreshStatus();
}

std::unique_ptr<CFtpSocket> CMyFtpController::CreatePrimarySocket(CFtpListener& owner) {
  return std::make_unique<CFtpSocket>(owner);
}

std::unique_ptr<CFtpSocket> CMyFtpController::CreateSecondarySocket(CFtpListener& owner) {
  return std::make_unique<CFtpSocket>(owner);
}

std::unique_ptr<CHarbixConnection> CMyFtpController::CreateConnection(CFtpEventSink& sink) {
  return std::make_unique<CMyFtpConnection>(*this, sink, users_);
}

// Sessions with a closed control socket get no row, but their files still count in the totals.
// With three sessions of which the second is closed, rows 0 and 1 are filled and whatever stands
// from row 2 on is deleted.
void CMyFtpController::RefreshStatus() {
  int rows = 0;
  uint64_t files_uploaded = 0;
  uint64_t files_downloaded = 0;
  for (const auto& session : GetSessions()) {
    files_uploaded += session->GetFilesUploaded();
    files_downloaded += session->GetFilesDownloaded();
    if (session->GetControlSocket().IsOpen()) view_.SetRow(rows++, MakeRow(*session));
  }
  view_.DeleteRows(rows, CStatusView::ALL);

  // Both calls write to the same label, so one of them is made per refresh.
  if (IsOffline()) {
    view_.SetStateText(u"Offline");
  } else {
    view_.SetUptime(GetCreationTime());
  }
  view_.SetSessions(rows, GetCounters().accepted + GetCounters().rejected);
  view_.SetTraffic(CSocketEngine::GetTotalBytesSent(), CSocketEngine::GetTotalBytesReceived());
  view_.SetTransfers(files_uploaded, files_downloaded);
}

}  // namespace harbix
