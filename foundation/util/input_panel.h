#pragma once

// The soft input panel; its flags are `InputPanelFlag` bits. User-interface thread only.

#include <cstdint>

#include "platform/core/screen.h"

namespace harbix {

/// Raises the panel for a window with text fields, unless it is up already. Returns the flags that
/// it had before.
uint32_t ShowInputPanel(WindowHandle window, bool word_completion);

bool IsInputPanelUp();

/// Replaces the flags and raises the panel anew.
void SetInputPanelFlags(WindowHandle window, uint32_t flags);

/// Whether the device has a keyboard of its own. A handheld has none, so text is always typed on
/// the panel.
constexpr bool HasHardwareKeyboard() {
  return false;
}

}  // namespace harbix
