#pragma once

#include <optional>

#include <QIcon>

#include "app/settings/app_settings.h"
#include "app/settings/start_warnings.h"
#include "app/shell/document.h"
#include "app/shell/main_frame.h"
#include "app/shell/message_wnd.h"
#include "app/users/user_list.h"
#include "engine/throttle/throttle_socket_engine.h"
#include "platform/ui/application.h"

namespace harbix {

/// The program: owns everything, brings the server up, and carries out the menu's commands. One
/// object at a time, on the user-interface thread.
class CHarbixApp : public CApplication {
 public:
  CHarbixApp();

  /// Leaves the service running and the window hidden behind the tray icon. When it cannot, it says
  /// why on standard error and the program's exit status is 1.
  bool InitInstance() override;

  /// Takes the tray icon away and ends the program.
  void OnAppExit() override;

  CMainFrame& GetMainFrame() { return frame_; }

  /// The program's one document, which owns the controller. Null until start-up has made it.
  CHarbixDoc* GetFtpDocument() { return document_ ? &*document_ : nullptr; }
  const CHarbixDoc* GetFtpDocument() const { return document_ ? &*document_ : nullptr; }

 private:
  /// False, with `problem` saying why, when the server must not start. What the settings leave
  /// clients goes to `warnings`.
  bool LoadSettings(CString& problem, CStartWarnings& warnings);
  void ConnectCommands();

  /// After a start of the service, says what the settings in force leave clients, where that is not
  /// plain: clients that go unserved, or a port that was picked.
  void SayWhatClientsGet(CStartWarnings& warnings);

  /// The port that listens now, or nothing while none listens.
  std::optional<uint16_t> GetListenPort() const;

  // The menu's commands, and when each is offered.
  void OnServerStart();
  void OnServerStop();
  void OnServerRefuse();
  void OnSettings();
  void OnAppAbout();
  bool OnUpdateServerStart() const;
  bool OnUpdateServerStop() const;
  bool OnUpdateSettings() const { return true; }

  // Each member may use those above it, and so must die before them.
  CAppSettings settings_;
  CUserList users_;
  CMsgWnd message_window_;
  CThrottleSocketEngine engine_;
  CMainFrame frame_;
  std::optional<CHarbixDoc> document_;
  std::optional<QIcon> tray_icon_;  ///< While it is shown.
  bool tls_available_ = false;      ///< Whether the program's start could make the TLS context.
};

}  // namespace harbix
