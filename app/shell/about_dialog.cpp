#include "app/shell/about_dialog.h"

#include "app/res/program_icons.h"
#include "engine/session/harbix_connection.h"
#include "platform/core/format.h"
#include "platform/ui/qt_text.h"
#include "ui_about_dialog.h"

namespace harbix {
namespace {

constexpr int PICTURE_SIZE = 48;

}  // namespace

CAboutDlg::CAboutDlg() {
  Ui::AboutDialog form{};
  form.setupUi(this);
  form.picture->setPixmap(LoadIcon(ProgramIcon::Program).pixmap(PICTURE_SIZE));
  form.title->setText(
      ToQString(Format("{} ({})\nVersion {}", PRODUCT_NAME, PLATFORM_NAME, PRODUCT_VERSION)));
  connect(form.ok, &QPushButton::clicked, this, &CDialog::accept);
}

}  // namespace harbix
