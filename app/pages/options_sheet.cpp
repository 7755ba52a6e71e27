#include "app/pages/options_sheet.h"

#include "app/pages/connect_page.h"
#include "app/pages/ip_access_page.h"
#include "app/pages/misc_page.h"
#include "app/pages/security_page.h"
#include "app/pages/system_page.h"
#include "app/pages/user_page.h"

// The linker drops a static library's resources unless somebody names them, which Qt only allows
// outside of namespaces.
static void LinkPageIcons() {
  Q_INIT_RESOURCE(page_icons);
}

namespace harbix {

COptionsSheet::COptionsSheet(CUserList& users, QWidget* parent)
    : CPropertySheet(u"Settings", parent) {
  LinkPageIcons();
  AddPage(std::make_unique<CSystemPg>());
  AddPage(std::make_unique<CUserPg>(users));
  AddPage(std::make_unique<CConnectPg>());
  AddPage(std::make_unique<CIpAccessPg>());
  AddPage(std::make_unique<CSecurityPg>());
  AddPage(std::make_unique<CMiscPg>());
}

}  // namespace harbix
