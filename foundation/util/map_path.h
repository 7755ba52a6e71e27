#pragma once

#include "platform/core/text.h"

namespace harbix {

/// The one place where a path can be redirected on its way to the file system. At present none is.
inline CString MapPath(CStringView path) {
  return CString(path);
}

}  // namespace harbix
