#include "app/shell/harbix_app.h"

#include <utility>

#include <QApplication>

#include "app/pages/options_sheet.h"
#include "app/res/program_icons.h"
#include "app/rules/rule_store.h"
#include "app/rules/rule_warnings.h"
#include "app/settings/server_tls.h"
#include "app/settings/start_warnings.h"
#include "app/shell/about_dialog.h"
#include "engine/vfs/share_points.h"
#include "platform/core/format.h"
#include "platform/core/home.h"
#include "platform/ui/desktop_screen.h"
#include "platform/ui/message_box.h"

namespace harbix {
namespace {

constexpr uint16_t PASSIVE_PORT_LOW = 1500;
constexpr uint16_t PASSIVE_PORT_HIGH = 2000;

/// Puts the root folder and the address rules into force.
void ReloadAccess() {
  RemoveAllSharePoints();
  AddSharePoint(u"pub", GetStringSetting(setting::SYS_ROOT_FOLDER), /*home=*/false);
  ReloadIpRules();
}

void PrintWarnings(const CStartWarnings& warnings) {
  for (const CString& line : warnings.GetLines()) PrintDiagnostic(line);
}

}  // namespace

CHarbixApp::CHarbixApp() {
  QApplication::setWindowIcon(LoadIcon(ProgramIcon::Program));
  SetMainWindow(&frame_);
}

bool CHarbixApp::InitInstance() {
  if (const std::error_code error = os::PrepareHome()) {
    return Fail(Format("Cannot write to {}: {}", os::GetHomeDirectory().string(), error.message()));
  }
  if (!engine_.Startup()) {
    constexpr CStringView FAILURE = u"Windows sockets initialization failed.";
    if (HasDisplay()) ShowMessage(FAILURE);  // Off screen, nobody could close the box.
    return Fail(FAILURE);
  }
  CStartWarnings warnings;
  if (CString problem; !LoadSettings(problem, warnings)) return Fail(problem);
  users_.LoadUsers();  // A new device has no user file.

  // Looking our address up may take a while, so it comes before the port opens.
  std::optional<CString> host_address = CHarbixController::GetHostAddress();
  CHarbixDoc& document =
      document_.emplace(message_window_.GetEventSink(), users_, frame_.GetStatusView());
  if (!document.OnNewDocument()) return Fail(document.GetLastError());
  frame_.GetStatusView().OnInitialUpdate(std::move(host_address), GetListenPort());
  SayWhatClientsGet(warnings);
  // Line by line the registry may hold many mistakes, which must not hide the lines above.
  FindUnreadRegistryLines(warnings);
  FindOverriddenRegistryLines(warnings);
  FindUnreadRuleLines(warnings);
  PrintWarnings(warnings);
  message_window_.SetTimers(engine_, [this] { return GetFtpDocument(); });
  ConnectCommands();

  frame_.OnHideWindow();
  tray_icon_ = LoadIcon(ProgramIcon::Program);
  AddTrayIcon(&frame_, ID_TRAYICON, *tray_icon_);  // Without a tray the window is minimised.
  return true;
}

void CHarbixApp::OnAppExit() {
  if (tray_icon_) RemoveTrayIcon(&frame_, ID_TRAYICON, *std::exchange(tray_icon_, std::nullopt));
  CApplication::OnAppExit();
}

bool CHarbixApp::LoadSettings(CString& problem, CStartWarnings& warnings) {
  if (!settings_.Load(&problem)) return false;
  ReloadAccess();
  CSocketEngine::SetPortRange(PASSIVE_PORT_LOW, PASSIVE_PORT_HIGH);
  CSocketEngine::SetUsePortRange(true);
  tls_available_ = false;
  if (GetBoolSetting(setting::SSL_STATE)) {
    const std::optional<CString> reason = CreateServerTls();
    if (reason) warnings.Add(u"TLS is unavailable: " + *reason);
    tls_available_ = !reason;
  }
  return true;
}

void CHarbixApp::ConnectCommands() {
  const auto can_start = [this] { return OnUpdateServerStart(); };
  const auto can_stop = [this] { return OnUpdateServerStop(); };

  frame_.SetHandler(
      MenuCommand::Start, [this] { OnServerStart(); }, can_start);
  frame_.SetHandler(
      MenuCommand::Stop, [this] { OnServerStop(); }, can_stop);
  frame_.SetHandler(
      MenuCommand::Refuse, [this] { OnServerRefuse(); }, can_stop);
  frame_.SetHandler(MenuCommand::Exit, [this] { OnAppExit(); });
  frame_.SetHandler(
      MenuCommand::Settings, [this] { OnSettings(); }, [this] { return OnUpdateSettings(); });
  frame_.SetHandler(MenuCommand::About, [this] { OnAppAbout(); });
}

void CHarbixApp::SayWhatClientsGet(CStartWarnings& warnings) {
  const CHarbixDoc& document = *GetFtpDocument();
  for (CString& line : FindUnservedClients(document.GetPoolSize(), tls_available_).GetLines()) {
    warnings.Add(std::move(line));
  }
  // Port 0 lets the host pick one, which nobody would know of otherwise.
  const std::optional<SocketAddress> address = document.GetListenAddress();
  if (address && GetIntSetting(setting::NET_TCP_PORT) == 0) {
    warnings.Add(Format("{} is 0, so the host picked the port: clients find the server on port {}",
                        setting::NET_TCP_PORT, address->port));
  }
}

std::optional<uint16_t> CHarbixApp::GetListenPort() const {
  // The settings may have named another port since the last start, and port 0 picks anew.
  const std::optional<SocketAddress> address = GetFtpDocument()->GetListenAddress();
  return address ? std::optional<uint16_t>(address->port) : std::nullopt;
}

void CHarbixApp::OnServerStart() {
  CHarbixDoc* document = GetFtpDocument();
  if (document == nullptr) return;
  const bool started = document->StartServer();
  frame_.GetStatusView().ShowListenPort(GetListenPort());
  if (started) {
    CStartWarnings warnings;
    SayWhatClientsGet(warnings);
    return PrintWarnings(warnings);
  }
  PrintDiagnostic(document->GetLastError());
  ShowMessage(u"Unable to start server!", MessageIcon::Stop);
}

void CHarbixApp::OnServerStop() {
  CHarbixDoc* document = GetFtpDocument();
  if (document == nullptr) return;
  document->StopServer();
  frame_.GetStatusView().ShowListenPort(GetListenPort());
}

void CHarbixApp::OnServerRefuse() {
  OnServerStop();
}

bool CHarbixApp::OnUpdateServerStart() const {
  const CHarbixDoc* document = GetFtpDocument();
  return document != nullptr && document->IsStopped();
}

bool CHarbixApp::OnUpdateServerStop() const {
  const CHarbixDoc* document = GetFtpDocument();
  return document != nullptr && !document->IsOffline() && !document->IsStopped();
}

void CHarbixApp::OnAppAbout() {
  CAboutDlg().DoModal();
}

void CHarbixApp::OnSettings() {
  if (const CHarbixDoc* document = GetFtpDocument();
      document != nullptr && !document->IsStopped()) {
    if (!AskYesNo(u"This operation will stop the FTP server. Do you want to continue?",
                  MessageIcon::Information)) {
      return;
    }
    OnServerStop();
  }

  COptionsSheet sheet(users_);
  // What Apply has saved must count even if the sheet is cancelled afterwards.
  if (sheet.DoModal() || sheet.HasApplied()) ReloadAccess();
}

}  // namespace harbix
