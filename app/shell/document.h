#pragma once

#include "app/shell/my_ftp_controller.h"

namespace harbix {

/// Owns the program's one controller, and starts and stops the service. Destroying it cuts all
/// clients off. User-interface thread only.
class CHarbixDoc {
 public:
  /// All three must outlive the document.
  CHarbixDoc(CFtpEventSink& sink, const CUserList& users, CStatusView& view)
      : controller_(sink, users, view) {}

  /// Initialises the controller and starts the service. Once, with the socket engine running.
  bool OnNewDocument();

  /// Starts afresh with the application's settings as they are now; clients that are left from
  /// before are cut off. After a failure the service is offline.
  bool StartServer();

  /// Closes the port and tells every client to leave.
  void StopServer() { controller_.StopService(/*shut_sessions_down=*/true); }

  /// Why `OnNewDocument` or `StartServer` failed.
  const CString& GetLastError() const { return controller_.GetLastError(); }

  bool IsStopped() const { return !controller_.IsRunning(); }

  /// Stopped, and the last session is gone.
  bool IsOffline() const { return controller_.IsOffline(); }

  size_t GetSessionCount() const { return controller_.GetActiveSessionCount(); }

  /// How many clients can be served at once, as the last start made it.
  size_t GetPoolSize() const { return controller_.GetSessions().size(); }

  /// Where clients find the service; nothing while it is stopped.
  std::optional<SocketAddress> GetListenAddress() const { return controller_.GetListenAddress(); }

  /// The controller's tick, and the refresh of the status view.
  void OnTimer() { controller_.OnTimer(); }

 private:
  CMyFtpController controller_;
};

}  // namespace harbix
