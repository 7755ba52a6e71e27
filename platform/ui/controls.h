#pragma once

// What dialogs and property pages do with their controls.

#include <functional>

#include "platform/core/text.h"

class QAbstractButton;
class QAbstractSlider;
class QLineEdit;
class QWidget;

namespace harbix {

/// The way that a data exchange moves values between an object's members and its controls.
enum class Exchange { ToControls, FromControls };

void ExchangeValue(Exchange direction, QLineEdit* edit, CString& text);
void ExchangeValue(Exchange direction, QAbstractButton* box, bool& checked);

/// A value outside the slider's range shows at the nearer end.
void ExchangeValue(Exchange direction, QAbstractSlider* slider, int& position);

/// Calls `handler` whenever the focus moves from `control` to another control of its window. A
/// message box, a context menu, another program or the window's closing do not count.
void ConnectFocusLost(QWidget* control, std::function<void()> handler);

}  // namespace harbix
