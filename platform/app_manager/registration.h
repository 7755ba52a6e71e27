#pragma once

#include "platform/core/text.h"

namespace harbix::os {

/// Where installers find the application manager: the key's unnamed value is its host path.
inline constexpr CStringView APP_MANAGER_KEY =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";

}  // namespace harbix::os
