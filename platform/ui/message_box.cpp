#include "platform/ui/message_box.h"

#include <QGuiApplication>
#include <QMessageBox>

#include "platform/ui/desktop_screen.h"
#include "platform/ui/qt_text.h"

namespace harbix {
namespace {

QMessageBox::Icon ToToolkitIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Stop:
      return QMessageBox::Critical;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      break;
  }
  return QMessageBox::Warning;
}

QString GetCaption() {
  const auto* main_window = static_cast<QWidget*>(os::GetScreen().GetMainWindow());
  return main_window != nullptr ? main_window->windowTitle()
                                : QGuiApplication::applicationDisplayName();
}

int RunMessageBox(CStringView text, MessageIcon icon, QMessageBox::StandardButtons buttons) {
  QMessageBox box(ToToolkitIcon(icon), GetCaption(), {}, buttons, GetOwnerWindow());
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQString(text));
  return box.exec();
}

}  // namespace

void ShowMessage(CStringView text, MessageIcon icon) {
  RunMessageBox(text, icon, QMessageBox::Ok);
}

bool AskYesNo(CStringView text, MessageIcon icon) {
  return RunMessageBox(text, icon, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace harbix
