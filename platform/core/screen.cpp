#include "platform/core/screen.h"

namespace harbix::os {
namespace {

class CNoScreen : public CScreen {
 public:
  WindowHandle GetMainWindow() override { return nullptr; }
  ScreenImage Capture() override { return {}; }
  uint32_t GetInputPanelFlags() override { return 0; }
  void SetInputPanelFlags(uint32_t /*flags*/) override {}
  void RequestInputPanel(WindowHandle /*window*/, InputPanelWish /*wish*/) override {}
};

CScreen* current_screen = nullptr;

}  // namespace

CScreen& GetScreen() {
  static CNoScreen no_screen;
  return current_screen != nullptr ? *current_screen : no_screen;
}

void SetScreen(CScreen* screen) {
  current_screen = screen;
}

}  // namespace harbix::os
