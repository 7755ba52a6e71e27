#pragma once

#include "platform/core/screen.h"

class QWidget;

namespace harbix {

/// The desktop's display as the device's screen. A `WindowHandle` is a `QWidget*` here, and the
/// input panel is the desktop's on-screen keyboard, where it has one.
class CDesktopScreen final : public CScreen {
 public:
  WindowHandle GetMainWindow() override;
  ScreenImage Capture() override;
  uint32_t GetInputPanelFlags() override { return input_panel_flags_; }
  void SetInputPanelFlags(uint32_t flags) override { input_panel_flags_ = flags; }
  void RequestInputPanel(WindowHandle window, InputPanelWish wish) override;

 private:
  uint32_t input_panel_flags_ = 0;
};

/// False while the toolkit runs off screen.
bool HasDisplay();

/// Names the program's main window, which is forgotten again when it is destroyed.
void SetMainWindow(QWidget* window);

/// What a new dialog or message box belongs to: the topmost modal window, else the main window,
/// else null.
QWidget* GetOwnerWindow();

}  // namespace harbix
