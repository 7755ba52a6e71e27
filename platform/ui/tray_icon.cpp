#include "platform/ui/tray_icon.h"

#include <QWidget>

#include "platform/ui/desktop_screen.h"

namespace harbix {

CTrayIcon::CTrayIcon(const QIcon& icon, std::function<void()> on_tap, QObject* parent)
    : QSystemTrayIcon(icon, parent) {
  connect(this, &QSystemTrayIcon::activated, [on_tap = std::move(on_tap)](ActivationReason reason) {
    if (reason == Trigger) on_tap();
  });
  show();
}

void HideToTray(QWidget& window) {
  // Off screen nobody looks for the window, and a hidden one costs no painting.
  if (HasDisplay() && !QSystemTrayIcon::isSystemTrayAvailable()) {
    window.showMinimized();
  } else {
    window.hide();
  }
}

void RestoreFromTray(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace harbix
