#pragma once

// Icons in the desktop's tray. Each belongs to a window, which hears of the user's taps on it
// through a `CTrayNotifyEvent`. User-interface thread only.

#include <QEvent>

class QIcon;
class QWidget;

namespace harbix {

enum class TrayOperation { Add, Delete };

/// What the user did to a tray icon.
enum class TrayMouseMessage { LeftButtonDown, RightButtonDown, MiddleButtonDown, DoubleClick };

/// Sent to an icon's window, if it has one.
class CTrayNotifyEvent : public QEvent {
 public:
  static const QEvent::Type TYPE;

  CTrayNotifyEvent(int icon_id, TrayMouseMessage message)
      : QEvent(TYPE), icon_id_(icon_id), message_(message) {}

  int GetIconId() const { return icon_id_; }
  TrayMouseMessage GetMouseMessage() const { return message_; }

 private:
  int icon_id_;
  TrayMouseMessage message_;
};

/// Adds or deletes the icon that `window` (which may be null) knows by `icon_id`. False when there
/// is no tray, when the icon to add is there already, or when the icon to delete is not there.
bool NotifyTrayIcon(QWidget* window, TrayOperation operation, int icon_id, const QIcon& icon);

/// Shows `icon` in the tray until `RemoveTrayIcon`, or until the window is destroyed.
bool AddTrayIcon(QWidget* window, int icon_id, const QIcon& icon);
bool RemoveTrayIcon(QWidget* window, int icon_id, const QIcon& icon);

/// Hides a window that a tray icon brings back. On a desktop without a tray it is minimised
/// instead, so that it can still be reached.
void HideToTray(QWidget& window);

/// Undoes `HideToTray` and brings the window to the front.
void RestoreFromTray(QWidget& window);

}  // namespace harbix
