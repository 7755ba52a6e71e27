#include "app/shell/main_frame.h"

#include <QCloseEvent>

#include "ui_main_frame.h"

namespace harbix {

CMainFrame::CMainFrame()
    : form_(std::make_unique<Ui::MainFrame>()), status_view_(new CStatusView(this)) {
  form_->setupUi(this);
  setCentralWidget(status_view_);
  connect(form_->hide_window, &QAction::triggered, this, &CMainFrame::OnHideWindow);
  rules_.push_back({form_->hide_window, [this] { return OnUpdateHideWindow(); }});
  connect(form_->server_menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::SetHandler(MenuCommand command, std::function<void()> run,
                            std::function<bool()> is_enabled) {
  QAction* action = GetAction(command);
  connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
    run();
    UpdateCommands();
  });
  if (is_enabled) rules_.push_back({action, std::move(is_enabled)});
  UpdateCommands();
}

void CMainFrame::OnHideWindow() {
  HideToTray(*this);
}

void CMainFrame::OnTrayNotify(int icon_id, TrayMouseMessage message) {
  if (icon_id == ID_TRAYICON && message == TrayMouseMessage::LeftButtonDown) {
    RestoreFromTray(*this);
  }
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() != CTrayNotifyEvent::TYPE) return QMainWindow::event(event);
  const auto& notification = static_cast<const CTrayNotifyEvent&>(*event);
  OnTrayNotify(notification.GetIconId(), notification.GetMouseMessage());
  return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  event->accept();
  GetAction(MenuCommand::Exit)->trigger();
}

QAction* CMainFrame::GetAction(MenuCommand command) const {
  switch (command) {
    case MenuCommand::Start:
      return form_->start;
    case MenuCommand::Stop:
      return form_->stop;
    case MenuCommand::Refuse:
      return form_->refuse;
    case MenuCommand::Settings:
      return form_->settings;
    case MenuCommand::About:
      return form_->about;
    case MenuCommand::Exit:
      break;
  }
  return form_->exit;
}

void CMainFrame::UpdateCommands() {
  for (const auto& [action, is_enabled] : rules_) action->setEnabled(is_enabled());
}

}  // namespace harbix
