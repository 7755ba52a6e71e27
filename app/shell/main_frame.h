#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMainWindow>

#include "app/status/status_view.h"

namespace Ui {
class MainFrame;
}

namespace harbix {

/// The commands that the frame leaves to the application. No menu offers `Refuse`.
enum class MenuCommand { Start, Stop, Refuse, Exit, Settings, About };

/// The main window: the menus above the status view. Its close button acts as Exit.
class CMainFrame : public QMainWindow {
 public:
  CMainFrame();
  ~CMainFrame() override;

  /// `run` carries the command out. It is offered while `is_enabled` holds, or always without one.
  void SetHandler(MenuCommand command, std::function<void()> run,
                  std::function<bool()> is_enabled = {});

  CStatusView& GetStatusView() { return *status_view_; }

  void OnHideWindow();

  /// The tray icon was tapped.
  void OnTrayNotify();

 protected:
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
