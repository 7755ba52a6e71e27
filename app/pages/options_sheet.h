#pragma once

#include "app/users/user_list.h"
#include "platform/ui/property_sheet.h"

namespace harbix {

/// The settings sheet with its six pages. They work on the application's settings and on `users`,
/// which must outlive the sheet.
///
/// After `DoModal`, `HasApplied` says whether any setting was saved, which Apply may have done
/// before a Cancel. Changes to the named users are saved at once and do not count.
class COptionsSheet : public CPropertySheet {
 public:
  explicit COptionsSheet(CUserList& users, QWidget* parent = nullptr);
};

}  // namespace harbix
