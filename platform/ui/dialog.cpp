#include "platform/ui/dialog.h"

#include "platform/ui/desktop_screen.h"

namespace harbix {

CDialog::CDialog(QWidget* parent) : QDialog(parent != nullptr ? parent : GetOwnerWindow()) {}

bool CDialog::DoModal() {
  OnInitDialog();
  const bool accepted = exec() == Accepted;
  hide();  // The Exit command ends the loop and leaves the window up.
  return accepted;
}

void CDialog::OnOK() {
  if (DoDataExchange(Exchange::FromControls)) done(Accepted);
}

}  // namespace harbix
