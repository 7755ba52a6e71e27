#pragma once

#include <functional>

#include <QSystemTrayIcon>

namespace harbix {

/// An icon in the desktop's tray, shown for as long as the object lives.
class CTrayIcon : public QSystemTrayIcon {
 public:
  /// `on_tap` runs at a click of the left button; other buttons do nothing.
  CTrayIcon(const QIcon& icon, std::function<void()> on_tap, QObject* parent = nullptr);
};

/// Hides a window that a tray icon brings back. On a desktop without a tray it is minimised
/// instead, so that it can still be reached.
void HideToTray(QWidget& window);

/// Undoes `HideToTray` and brings the window to the front.
void RestoreFromTray(QWidget& window);

}  // namespace harbix
