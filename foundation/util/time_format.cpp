#include "foundation/util/time_format.h"

#include "platform/core/format.h"

namespace harbix {
namespace {

constexpr int NOON = 12;

/// The year 30828, where the device's file times end.
constexpr CTime END_OF_CALENDAR(910'692'730'085);

CString TwoDigits(int number) {
  return {static_cast<char16_t>(u'0' + number / 10), static_cast<char16_t>(u'0' + number % 10)};
}

CString ExpandDirective(char16_t directive, const CalendarTime& time) {
  switch (directive) {
    case u'Y':
      return Format("{}", time.year);
    case u'm':
      return TwoDigits(time.month);
    case u'b':
      return CString(MONTH_NAMES[time.month - 1]);
    case u'd':
      return TwoDigits(time.day);
    case u'H':
      return TwoDigits(time.hour);
    case u'I':
      return TwoDigits(time.hour % NOON == 0 ? NOON : time.hour % NOON);
    case u'p':
      return time.hour < NOON ? u"AM" : u"PM";
    case u'M':
      return TwoDigits(time.minute);
    case u'S':
      return TwoDigits(time.second);
    default:
      return {};
  }
}

}  // namespace

CString FormatTime(CTime time, CStringView format) {
  const CalendarTime local = time.ToLocal();
  CString text;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') {
      text += format[i];
    } else if (++i < format.size()) {
      text += ExpandDirective(format[i], local);
    }
  }
  return text;
}

bool IsSaneFileTime(CTime time) {
  // The time zone only matters within a day of the start of 1970, and asking for it is slow.
  constexpr std::chrono::days ZONE_REACH(1);
  if (time < CTime() + -ZONE_REACH || time >= END_OF_CALENDAR) return false;
  return time >= CTime() + ZONE_REACH || time.ToLocal().year >= FIRST_YEAR;
}

}  // namespace harbix
