#pragma once

#include <memory>

#include "app/settings/app_settings.h"
#include "app/shell/document.h"
#include "app/shell/main_frame.h"
#include "app/shell/message_wnd.h"
#include "app/users/user_list.h"
#include "engine/throttle/throttle_socket_engine.h"
#include "platform/ui/application.h"
#include "platform/ui/tray_icon.h"

namespace harbix {

/// The program: owns everything, brings the server up, and carries out the menu's commands. One
/// object at a time, on the user-interface thread.
class CHarbixApp : public CApplication {
 public:
  CHarbixApp();

  /// Leaves the service running and the window hidden behind the tray icon. When it cannot, it says
  /// why on standard error and the program's exit status is 1.
  bool InitInstance() override;

  void OnAppExit() override;

  CMainFrame& GetMainFrame() { return frame_; }

 private:
  bool LoadSettings();
  void ConnectCommands();

  void OnServerStart();
  void OnSettings();

  // Each member may use those above it, and so must die before them.
  CAppSettings settings_;
  CUserList users_;
  CMsgWnd message_window_;
  CThrottleSocketEngine engine_;
  CMainFrame frame_;
  CHarbixDoc document_{message_window_.GetEventSink(), users_, frame_.GetStatusView()};
  std::unique_ptr<CTrayIcon> tray_icon_;
};

}  // namespace harbix
