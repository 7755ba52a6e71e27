/*
 * Adds and removes tray icons and checks what their window is told. An icon is known by its window
 * and its number together. Clicks are imitated by emitting Qt's signal on the tray object found
 * among the window's children, so no real tray has to be clicked.
 */
#include "platform/ui/tray_icon.h"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>
#include <gtest/gtest.h>

namespace harbix::test {
namespace {

class CTrayWindow : public QWidget {
 public:
  std::vector<std::pair<int, TrayMouseMessage>> notifications;

 private:
  bool event(QEvent* event) override {
    // Everything else must go on to QWidget, or the window would lose its ordinary events.
    if (event->type() != CTrayNotifyEvent::TYPE) return QWidget::event(event);
    const auto& notification = static_cast<const CTrayNotifyEvent&>(*event);
    notifications.emplace_back(notification.GetIconId(), notification.GetMouseMessage());
    return true;
  }
};

TEST(TrayIconTest, AnIconTellsItsWindowWhatWasDoneToIt) {
  CTrayWindow window;
  QPixmap image(16, 16);
  image.fill(Qt::blue);
  const QIcon icon(image);
  AddTrayIcon(&window, 7, icon);
  // The second call must not create another tray object. The count of children below confirms
  // that.
  EXPECT_FALSE(AddTrayIcon(&window, 7, icon)) << "It is there already.";
  ASSERT_EQ(window.findChildren<QSystemTrayIcon*>().size(), 1);

  QSystemTrayIcon& tray = *window.findChild<QSystemTrayIcon*>();
  for (const auto reason :
       {QSystemTrayIcon::Trigger, QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick,
        QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
    emit tray.activated(reason);
  }
  using enum TrayMouseMessage;
  // Five reasons were emitted but only four arrive, because Unknown has no mouse message. The
  // order is that of the signals.
  const std::vector<std::pair<int, TrayMouseMessage>> expected = {
      {7, LeftButtonDown}, {7, RightButtonDown}, {7, DoubleClick}, {7, MiddleButtonDown}};
  EXPECT_EQ(window.notifications, expected);

  EXPECT_FALSE(RemoveTrayIcon(&window, 8, icon));
  EXPECT_TRUE(RemoveTrayIcon(&window, 7, icon));
  // The tray object must be gone as soon as the call returns, without any event being processed in
  // between.
  EXPECT_EQ(window.findChild<QSystemTrayIcon*>(), nullptr);
  EXPECT_FALSE(RemoveTrayIcon(&window, 7, icon));
}

TEST(TrayIconTest, AnIconWithoutAWindowBelongsToTheProgram) {
  const QIcon icon;
  // With no window, the number alone has to identify the icon.
  AddTrayIcon(nullptr, 1, icon);
  EXPECT_FALSE(AddTrayIcon(nullptr, 1, icon));
  EXPECT_TRUE(RemoveTrayIcon(nullptr, 1, icon));
}

}  // namespace
}  // namespace harbix::test
