#include "platform/ui/dialog.h"

#include <limits>

#include <QLineEdit>

#include "platform/ui/desktop_screen.h"

namespace harbix {
namespace {

// The toolkit cuts anything longer to this, without a word.
constexpr int TOOLKIT_MAX_LENGTH = 32767;

void LiftLengthLimits(const QWidget& window) {
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    if (edit->maxLength() == TOOLKIT_MAX_LENGTH)
      edit->setMaxLength(std::numeric_limits<int>::max());
  }
}

}  // namespace

CDialog::CDialog(QWidget* parent) : QDialog(parent != nullptr ? parent : GetOwnerWindow()) {}

bool CDialog::DoModal() {
  LiftLengthLimits(*this);
  OnInitDialog();
  const bool accepted = exec() == Accepted;
  hide();  // The Exit command ends the loop and leaves the window up.
  return accepted;
}

void CDialog::OnOK() {
  if (DoDataExchange(Exchange::FromControls)) done(Accepted);
}

}  // namespace harbix
