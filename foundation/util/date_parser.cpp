#include "foundation/util/date_parser.h"

#include <algorithm>
#include <tuple>

#include "foundation/util/text_helpers.h"
#include "foundation/util/time_format.h"

namespace harbix {
namespace {

constexpr size_t NOT_FOUND = CStringView::npos;
constexpr CStringView DIGITS = u"0123456789";
constexpr size_t MONTH_NAME_LENGTH = 3;
constexpr size_t FULL_YEAR_LENGTH = 4;
constexpr size_t DOS_FIELD_LENGTH = 2;
constexpr int CENTURY = 100;
constexpr int TWENTIETH_CENTURY = 1900;
constexpr int NOON = 12;

int LeadingNumber(CStringView text) {
  return ScanInt32(text).value_or(0);
}

void SkipBlanks(CStringView& text) {
  DropFront(text, text.find_first_not_of(u' '));
}

/// Cuts off a field and the `end` behind it. Nothing, and no cut, when `end` is missing.
std::optional<CStringView> TakeField(CStringView& text, char16_t end) {
  const size_t length = text.find(end);
  if (length == NOT_FOUND) return std::nullopt;
  const CStringView field = text.substr(0, length);
  text.remove_prefix(length + 1);
  return field;
}

bool TakeNumber(CStringView& text, char16_t end, int& number) {
  const auto field = TakeField(text, end);
  if (field) number = LeadingNumber(*field);
  return field.has_value();
}

CalendarTime StartOfToday() {
  const CalendarTime now = CTime::Now().ToLocal();
  return {.year = now.year, .month = now.month, .day = now.day};
}

int CompleteYear(int year) {
  if (year >= CENTURY) return year;
  year += TWENTIETH_CENTURY;
  return year < FIRST_YEAR ? year + CENTURY : year;
}

bool StartsLikeDosDate(CStringView text) {
  return text.size() > DOS_FIELD_LENGTH && IsDigit(text.front()) && text[DOS_FIELD_LENGTH] == u'-';
}

std::optional<CalendarTime> TakeDosDate(CStringView& text) {
  CalendarTime date;
  if (!TakeNumber(text, u'-', date.month) || !TakeNumber(text, u'-', date.day)) return std::nullopt;
  date.year = CompleteYear(LeadingNumber(text));
  DropFront(text, std::max(DOS_FIELD_LENGTH, text.find_first_not_of(DIGITS)));
  SkipBlanks(text);

  if (!TakeNumber(text, u':', date.hour)) return std::nullopt;
  date.minute = LeadingNumber(text);
  DropFront(text, DOS_FIELD_LENGTH);
  const bool afternoon = EqualsNoCase(text.substr(0, 1), u"p");
  if (afternoon && date.hour > 0 && date.hour < NOON) date.hour += NOON;
  if (!afternoon && date.hour == NOON) date.hour = 0;
  DropFront(text, DOS_FIELD_LENGTH);
  return date;
}

std::optional<int> MonthOfName(CStringView name) {
  const auto* found = std::ranges::find_if(MONTH_NAMES, [&](CStringView month) {
    return EqualsNoCase(month, name.substr(0, MONTH_NAME_LENGTH));
  });
  if (found == MONTH_NAMES.end()) return std::nullopt;
  return static_cast<int>(found - MONTH_NAMES.begin()) + 1;
}

std::optional<CalendarTime> TakeUnixDate(CStringView& text) {
  const CalendarTime today = StartOfToday();
  CalendarTime date = today;
  const auto month_name = TakeField(text, u' ');
  if (!month_name) return std::nullopt;
  date.month = MonthOfName(*month_name).value_or(today.month);
  SkipBlanks(text);
  if (!TakeNumber(text, u' ', date.day)) return std::nullopt;
  SkipBlanks(text);

  // A colon beyond this column belongs to the file's name.
  const size_t end = text.find(u' ');
  CStringView column = text.substr(0, end);
  if (end != NOT_FOUND && TakeNumber(column, u':', date.hour)) {
    date.minute = LeadingNumber(column);
    if (std::tie(date.month, date.day) > std::tie(today.month, today.day)) --date.year;
  } else {
    date.year = LeadingNumber(column);
  }
  if (end != NOT_FOUND) text.remove_prefix(end);
  return date;
}

std::optional<int> CutMonth(CString& lower_text) {
  for (const CStringView name : MONTH_NAMES) {
    const size_t start = lower_text.find(ToLower(name));
    if (start == NOT_FOUND) continue;
    lower_text.erase(start, name.size());
    return MonthOfName(name);
  }
  return std::nullopt;
}

void CutTimeOfDay(CString& text, CalendarTime& date) {
  const size_t colon = text.find(u':');
  if (colon == NOT_FOUND) return;
  const size_t blank = text.rfind(u' ', colon);
  const size_t start = blank == NOT_FOUND ? 0 : blank + 1;
  const CString token = text.substr(start, text.find(u' ', colon) - start);
  text.erase(start, token.size());

  CStringView rest = token;
  for (int* field : {&date.hour, &date.minute, &date.second}) {
    const auto number = ScanInt32(rest);
    if (!number) return;
    *field = *number;
    if (!TakeField(rest, u':')) return;
  }
}

std::optional<int> CutYear(CString& text) {
  for (size_t start = text.find_first_of(DIGITS); start != NOT_FOUND;) {
    const size_t end = text.find_first_not_of(DIGITS, start);
    if (end == NOT_FOUND) break;
    if (end - start == FULL_YEAR_LENGTH) {
      const int year = LeadingNumber(text.substr(start));
      text.erase(start, FULL_YEAR_LENGTH);
      return year;
    }
    start = text.find_first_of(DIGITS, end);
  }
  return std::nullopt;
}

}  // namespace

ListingDate ParseListingDate(CStringView text) {
  const bool dos_form = StartsLikeDosDate(text);
  CStringView rest = text;
  auto date = dos_form ? TakeDosDate(rest) : TakeUnixDate(rest);
  if (date && date->year < FIRST_YEAR) {
    date = CalendarTime{.year = FIRST_YEAR, .hour = date->hour, .minute = date->minute};
  }
  return {.parsed = date.has_value(),
          .recognised = dos_form || date.has_value(),
          .consumed = text.size() - rest.size(),
          .time = date ? CTime::FromLocal(*date) : CTime::Now()};
}

CTime ParseLeadingDate(CString& text) {
  const ListingDate date = ParseListingDate(text);
  if (date.parsed) text.erase(0, date.consumed);
  return date.time;
}

CTime ParseFreeDate(CStringView text) {
  CString rest = ToLower(text);
  CalendarTime date = StartOfToday();
  date.month = CutMonth(rest).value_or(date.month);
  CutTimeOfDay(rest, date);
  date.year = CutYear(rest).value_or(date.year);

  CStringView day = rest;
  SkipBlanks(day);
  if (!day.empty() && IsDigit(day.front())) date.day = LeadingNumber(day);
  return CTime::FromLocal(date);
}

}  // namespace harbix
