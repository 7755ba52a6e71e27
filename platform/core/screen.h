#pragma once

#include <cstdint>
#include <vector>

namespace harbix {

/// Names a window of the toolkit; null is no window.
using WindowHandle = void*;

enum InputPanelFlag : uint32_t {
  INPUT_PANEL_ON = 0x1,
  INPUT_PANEL_NO_COMPLETION = 0x8,
};

/// What a window wants of the soft input panel.
enum class InputPanelWish { Up, ForceDown, Unchanged };

/// Rows from the top, three bytes to a pixel, without padding.
struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

/// All that code without a toolkit may know of the screen. User-interface thread only.
class CScreen {
 public:
  virtual ~CScreen() = default;

  virtual WindowHandle GetMainWindow() = 0;

  /// The top left corner, a handheld's screen in size; empty without a display.
  virtual ScreenImage Capture() = 0;

  virtual uint32_t GetInputPanelFlags() = 0;
  virtual void SetInputPanelFlags(uint32_t flags) = 0;
  virtual void RequestInputPanel(WindowHandle window, InputPanelWish wish) = 0;
};

namespace os {

/// The screen that was last set or, while there is none, one without windows or pixels.
CScreen& GetScreen();

/// The caller keeps the screen alive until it sets another, or null.
void SetScreen(CScreen* screen);

}  // namespace os
}  // namespace harbix
