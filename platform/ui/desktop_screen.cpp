#include "platform/ui/desktop_screen.h"

#include <QApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

namespace harbix {
namespace {

constexpr int HANDHELD_WIDTH = 240;
constexpr int HANDHELD_HEIGHT = 320;
constexpr int BYTES_PER_PIXEL = 3;

QPointer<QWidget> main_window;

void AllowWordCompletion(const QWidget& window, bool allow) {
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    if (edit->echoMode() != QLineEdit::Normal) continue;  // Never teach the keyboard a secret.
    edit->setInputMethodHints(edit->inputMethodHints().setFlag(Qt::ImhNoPredictiveText, !allow));
  }
}

}  // namespace

WindowHandle CDesktopScreen::GetMainWindow() {
  return main_window.data();
}

ScreenImage CDesktopScreen::Capture() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!HasDisplay() || screen == nullptr) return {};

  const QImage corner = screen->grabWindow(0, 0, 0, HANDHELD_WIDTH, HANDHELD_HEIGHT)
                            .toImage()
                            .convertToFormat(QImage::Format_RGB888);
  // A dense display gives more pixels than were asked for.
  ScreenImage image{.width = std::min(corner.width(), HANDHELD_WIDTH),
                    .height = std::min(corner.height(), HANDHELD_HEIGHT)};
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = corner.constScanLine(y);
    image.pixels.insert(image.pixels.end(), row, row + image.width * BYTES_PER_PIXEL);
  }
  return image;
}

void CDesktopScreen::RequestInputPanel(WindowHandle window, InputPanelWish wish) {
  if (wish == InputPanelWish::ForceDown) {
    input_panel_flags_ &= ~INPUT_PANEL_ON;
    QGuiApplication::inputMethod()->hide();
    return;
  }
  if (window != nullptr) {
    AllowWordCompletion(*static_cast<QWidget*>(window),
                        (input_panel_flags_ & INPUT_PANEL_NO_COMPLETION) == 0);
  }
  if (wish == InputPanelWish::Up) {
    input_panel_flags_ |= INPUT_PANEL_ON;
    QGuiApplication::inputMethod()->show();
  }
}

bool HasDisplay() {
  return QGuiApplication::platformName() != "offscreen";
}

void SetMainWindow(QWidget* window) {
  main_window = window;
}

QWidget* GetOwnerWindow() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr ? modal : main_window.data();
}

}  // namespace harbix
