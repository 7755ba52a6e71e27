#pragma once

// Between the device's text and the toolkit's. Both are UTF-16, so nothing is lost either way.

#include <QString>

#include "platform/core/text.h"

namespace harbix {

inline QString ToQString(CStringView text) {
  return QStringView(text).toString();
}

inline CString ToCString(const QString& text) {
  return text.toStdU16String();
}

}  // namespace harbix
