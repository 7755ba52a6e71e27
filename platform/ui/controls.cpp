#include "platform/ui/controls.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QLineEdit>

#include "platform/ui/qt_text.h"

namespace harbix {

void ExchangeValue(Exchange direction, QLineEdit* edit, CString& text) {
  if (direction == Exchange::ToControls) {
    edit->setText(ToQString(text));
  } else {
    text = ToCString(edit->text());
  }
}

void ExchangeValue(Exchange direction, QAbstractButton* box, bool& checked) {
  if (direction == Exchange::ToControls) {
    box->setChecked(checked);
  } else {
    checked = box->isChecked();
  }
}

void ExchangeValue(Exchange direction, QAbstractSlider* slider, int& position) {
  if (direction == Exchange::ToControls) {
    slider->setValue(position);
  } else {
    position = slider->value();
  }
}

void ConnectFocusLost(QWidget* control, std::function<void()> handler) {
  QObject::connect(qApp, &QApplication::focusChanged, control,
                   [control, handler = std::move(handler)](QWidget* from, QWidget* to) {
                     if (from != control || to == nullptr) return;
                     if (to->window() == control->window() && to->isVisible()) handler();
                   });
}

}  // namespace harbix
