#pragma once

// Times as text, always in local time. Any thread may call these.

#include <array>

#include "platform/core/clock.h"
#include "platform/core/text.h"

namespace harbix {

/// No earlier time can be shown or stored.
inline constexpr int FIRST_YEAR = 1970;

inline constexpr std::array<CStringView, 12> MONTH_NAMES = {
    u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

/// Copies `format`, replacing %Y %m %b %d %H %I %p %M and %S as `strftime` does in English. Any
/// other directive, "%%" included, leaves nothing behind.
CString FormatTime(CTime time, CStringView format);

/// False for a time before 1970 or beyond the calendar.
bool IsSaneFileTime(CTime time);

}  // namespace harbix
