#include "installer/tolvane_app.h"

#include <QCoreApplication>

#include "installer/tolvane_dlg.h"
#include "platform/ui/desktop_screen.h"

namespace harbix {

bool CTolvaneApp::InitInstance() {
  QCoreApplication::setApplicationVersion("1.0.0.1");
  CTolvaneDlg dialog;
  SetMainWindow(&dialog);
  dialog.DoModal();
  return false;
}

}  // namespace harbix
