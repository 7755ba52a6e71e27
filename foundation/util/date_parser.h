#pragma once

// Dates read from text, in local time. What a text leaves out is taken from today's date, and a
// field out of range carries into the next. Any thread may call these.

#include "platform/core/clock.h"
#include "platform/core/text.h"

namespace harbix {

struct ListingDate {
  bool parsed = false;      ///< The whole date was read.
  bool recognised = false;  ///< The text began like a date, even if it then broke off.
  size_t consumed = 0;      ///< How many characters were read.
  CTime time;               ///< The present moment unless `parsed`.
};

/// Reads the date column at the start of a listing line: "12-31-03  11:59PM", "Mar  5  2003" or
/// "Mar  5 09:07 " (with more to follow), the last being the latest such day up to today.
ListingDate ParseListingDate(CStringView text);

/// Takes such a date off the front of `text`. Without one the result is the present moment.
CTime ParseLeadingDate(CString& text);

/// Picks a month name, a time, a four-digit year and a leading day out of a text such as
/// "5 Mar 2003 09:07". A year at the very end of the text is not seen.
CTime ParseFreeDate(CStringView text);

}  // namespace harbix
