#pragma once

// Modal message boxes over the topmost window. Their text is always plain, never markup.

#include "platform/core/text.h"

namespace harbix {

enum class MessageIcon { Warning, Stop, Information };

/// Shows `text` with an OK button.
void ShowMessage(CStringView text, MessageIcon icon = MessageIcon::Warning);

/// Shows `text` with Yes and No. Only Yes gives true.
bool AskYesNo(CStringView text, MessageIcon icon = MessageIcon::Warning);

}  // namespace harbix
