#include "platform/ui/tray_icon.h"

#include <optional>

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include "platform/ui/desktop_screen.h"

namespace harbix {
namespace {

constexpr const char* ICON_ID_PROPERTY = "harbix_tray_icon_id";

std::optional<TrayMouseMessage> ToMouseMessage(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return TrayMouseMessage::LeftButtonDown;
    case QSystemTrayIcon::Context:
      return TrayMouseMessage::RightButtonDown;
    case QSystemTrayIcon::DoubleClick:
      return TrayMouseMessage::DoubleClick;
    case QSystemTrayIcon::MiddleClick:
      return TrayMouseMessage::MiddleButtonDown;
    case QSystemTrayIcon::Unknown:
      break;
  }
  return std::nullopt;
}

/// An icon is a child of its window, or of the application for a window that is null.
QObject* GetIconOwner(QWidget* window) {
  return window != nullptr ? static_cast<QObject*>(window) : qApp;
}

QSystemTrayIcon* FindTrayIcon(QWidget* window, int icon_id) {
  for (QSystemTrayIcon* icon :
       GetIconOwner(window)->findChildren<QSystemTrayIcon*>(Qt::FindDirectChildrenOnly)) {
    if (icon->property(ICON_ID_PROPERTY) == icon_id) return icon;
  }
  return nullptr;
}

bool Add(QWidget* window, int icon_id, const QIcon& image) {
  if (FindTrayIcon(window, icon_id) != nullptr) return false;

  auto* icon = new QSystemTrayIcon(image, GetIconOwner(window));
  icon->setProperty(ICON_ID_PROPERTY, icon_id);
  QObject::connect(
      icon, &QSystemTrayIcon::activated,
      [target = QPointer<QWidget>(window), icon_id](QSystemTrayIcon::ActivationReason reason) {
        const std::optional<TrayMouseMessage> message = ToMouseMessage(reason);
        if (!message || target == nullptr) return;
        CTrayNotifyEvent event(icon_id, *message);
        QCoreApplication::sendEvent(target, &event);
      });
  icon->show();
  return QSystemTrayIcon::isSystemTrayAvailable();
}

bool Delete(QWidget* window, int icon_id) {
  QSystemTrayIcon* icon = FindTrayIcon(window, icon_id);
  if (icon == nullptr) return false;
  delete icon;
  return true;
}

}  // namespace

const QEvent::Type CTrayNotifyEvent::TYPE = static_cast<QEvent::Type>(QEvent::registerEventType());

bool NotifyTrayIcon(QWidget* window, TrayOperation operation, int icon_id, const QIcon& icon) {
  switch (operation) {
    case TrayOperation::Add:
      return Add(window, icon_id, icon);
    case TrayOperation::Delete:
      break;
  }
  return Delete(window, icon_id);
}

bool AddTrayIcon(QWidget* window, int icon_id, const QIcon& icon) {
  return NotifyTrayIcon(window, TrayOperation::Add, icon_id, icon);
}

bool RemoveTrayIcon(QWidget* window, int icon_id, const QIcon& icon) {
  return NotifyTrayIcon(window, TrayOperation::Delete, icon_id, icon);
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
