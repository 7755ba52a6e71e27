#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMainWindow>

#include "app/status/status_view.h"
#include "platform/ui/tray_icon.h"

namespace Ui {
class MainFrame;
}

namespace harbix {

/// The commands that the frame leaves to the application. No menu offers `Refuse`.
enum class MenuCommand { Start, Stop, Refuse, Exit, Settings, About };

/// The program's icon in the tray, which belongs to the main window.
constexpr int ID_TRAYICON = 1;

/// The main window: the menus above the status view. Its close button acts as Exit.
class CMainFrame : public QMainWindow {
 public:
  CMainFrame();
  ~CMainFrame() override;

  /// `run` carries the command out. It is offered while `is_enabled` holds, or always without one.
  void SetHandler(MenuCommand command, std::function<void()> run,
                  std::function<bool()> is_enabled = {});

  CStatusView& GetStatusView() { return *status_view_; }

  /// Hides the window behind the tray icon; the server goes on.
  void OnHideWindow();
  bool OnUpdateHideWindow() const { return true; }

  /// Something was done to one of the window's tray icons. A tap on the program's icon shows the
  /// window.
  void OnTrayNotify(int icon_id, TrayMouseMessage message);

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct EnableRule {
    QAction* action;
    std::function<bool()> is_enabled;
  };

  QAction* GetAction(MenuCommand command) const;
  void UpdateCommands();

  std::unique_ptr<Ui::MainFrame> form_;
  CStatusView* status_view_;  ///< A child window.
  std::vector<EnableRule> rules_;
};

}  // namespace harbix
