#include "foundation/util/input_panel.h"

namespace harbix {

uint32_t ShowInputPanel(WindowHandle window, bool word_completion) {
  CScreen& screen = os::GetScreen();
  screen.RequestInputPanel(window, InputPanelWish::Unchanged);
  const uint32_t flags = screen.GetInputPanelFlags();
  if ((flags & INPUT_PANEL_ON) == 0) {
    SetInputPanelFlags(window, word_completion ? flags & ~INPUT_PANEL_NO_COMPLETION
                                               : flags | INPUT_PANEL_NO_COMPLETION);
  }
  return flags;
}

bool IsInputPanelUp() {
  return (os::GetScreen().GetInputPanelFlags() & INPUT_PANEL_ON) != 0;
}

void SetInputPanelFlags(WindowHandle window, uint32_t flags) {
  CScreen& screen = os::GetScreen();
  screen.SetInputPanelFlags(flags);
  // The panel only looks at its flags when it comes up.
  screen.RequestInputPanel(window, InputPanelWish::ForceDown);
  screen.RequestInputPanel(window, InputPanelWish::Up);
}

}  // namespace harbix
