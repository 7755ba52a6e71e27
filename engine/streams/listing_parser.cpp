/*
 * Turns one line of a directory listing into an entry. ParseListingLine picks a parser by the
 * first three characters, and the Unix form, which has no mark of its own, takes what remains. The
 * parsers for columns cut fields off the front of a view, so the order of their calls is the order
 * of the columns, and what is left at the end is the name, spaces included. Names and permissions
 * are copied into the entry, which may therefore outlive the line.
 */
#include "engine/streams/listing_parser.h"

#include "foundation/util/date_parser.h"
#include "foundation/util/path.h"
#include "foundation/util/text_helpers.h"

namespace harbix {
namespace {

constexpr size_t NOT_FOUND = CStringView::npos;
constexpr CStringView WHITE_SPACE = u" \t\r\f";
constexpr CStringView DEVICE_TYPES = u"bcu";
constexpr size_t MAX_NAME_LENGTH = 260;
constexpr size_t PERMISSIONS_LENGTH = 10;
constexpr size_t BRACKET_RIGHTS_LENGTH = 12;

constexpr size_t FEWEST_UNIX_FIELDS = 7;
constexpr size_t FIELDS_WITH_OWNER = 8;
constexpr size_t FIELDS_WITH_GROUP = 9;

// Gives NUL past the end, so that the tests on a short or empty line fail instead of reading
// outside it.
char16_t CharacterAt(CStringView text, size_t index) {
  return index < text.size() ? text[index] : u'\0';
}

bool HoldsWhiteSpace(CStringView text) {
  return text.find_first_of(WHITE_SPACE) != NOT_FOUND;
}

void SkipWhiteSpace(CStringView& text) {
  DropFront(text, text.find_first_not_of(WHITE_SPACE));
}

/// Cuts off the field at the front, and the white space behind it.
CStringView TakeField(CStringView& text) {
  const CStringView field = text.substr(0, text.find_first_of(WHITE_SPACE));
  text.remove_prefix(field.size());
  SkipWhiteSpace(text);
  return field;
}

/// False when the line ends with one of these fields.
bool SkipFields(CStringView& text, size_t count) {
  for (; count > 0; --count) {
    if (!HoldsWhiteSpace(text)) return false;
    TakeField(text);
  }
  return true;
}

void TakeDate(CStringView& text, ListingEntry& entry) {
  const ListingDate date = ParseListingDate(text);
  entry.modified = date.time;
  entry.has_date = date.recognised;
  // The date reports its own length, as its forms differ in width; what follows it is the name.
  DropFront(text, date.consumed);
  SkipWhiteSpace(text);
}

int64_t ToSize(CStringView field) {
  return ScanInt64(field).value_or(0);
}

CString ToName(CStringView rest) {
  return CString(rest.substr(0, MAX_NAME_LENGTH));
}

CStringView WithoutLinkTarget(CStringView rest) {
  const size_t arrow = rest.find(u"->");
  // In "a -> b" the arrow is at 2, and cutting at 1 drops the space before it too. An arrow at 0
  // has no name in front, and 0 - 1 would wrap, so the text stays whole.
  return arrow == NOT_FOUND || arrow == 0 ? rest : rest.substr(0, arrow - 1);
}

ListingKind ToUnixKind(char16_t type) {
  if (type == u'd') return ListingKind::Directory;
  return type == u'l' ? ListingKind::Link : ListingKind::File;
}

/// A large link count may touch the permissions, or the "+" that announces further ones.
CString DetachPermissions(CStringView line) {
  CString text(line);
  if (text.size() <= PERMISSIONS_LENGTH) return text;
  const bool extended = text[PERMISSIONS_LENGTH] == u'+' && text.size() > PERMISSIONS_LENGTH + 1;
  // The blank goes in even where one stands already, since a run of white space parts fields only
  // once. "drwxr-xr-x123" becomes "drwxr-xr-x 123"; with a "+" at index 10, the blank goes in at
  // 11.
  text.insert(PERMISSIONS_LENGTH + (extended ? 1 : 0), 1, u' ');
  return text;
}

/// Stops at the colon of a time of day and counts one more, so that the name counts as one field
/// whatever it holds.
size_t CountFields(CStringView line) {
  // "-rw-r--r-- 1 owner group 1234 Mar 05 09:07 my file" has 8 fields up to "09", and one more for
  // the name makes 9. Without a colon, as when a year stands there, each word of the name counts.
  const size_t colon = line.find(u':');
  size_t count = 0;
  bool in_field = false;
  for (const char16_t c : line.substr(0, colon)) {
    const bool blank = c == u' ' || c == u'\t';
    if (!blank && !in_field) ++count;
    in_field = !blank;
  }
  return colon != NOT_FOUND && in_field ? count + 1 : count;
}

/// How many of link count, owner and group stand between the permissions and the size.
size_t CountOwnershipFields(size_t field_count) {
  // A name with spaces behind a year, or the second number of a device, can push the count above
  // 9.
  if (field_count >= FIELDS_WITH_GROUP) return 3;
  return field_count == FIELDS_WITH_OWNER ? 2 : 0;
}

}  // namespace

std::optional<ListingEntry> ParseListingLine(CStringView line) {
  if (line.starts_with(u'+')) return ParseEplfLine(line);
  if (IsDigit(CharacterAt(line, 0)) && CharacterAt(line, 2) == u'-') return ParseDosLine(line);
  if (CharacterAt(line, 1) == u' ' && CharacterAt(line, 2) == u'[') return ParseBracketLine(line);

  // The blank must be in before the count, or a link count that touches the permissions would hide
  // a field. ParseUnixLine gets the same copy, so that its cuts agree with the count.
  const CString text = DetachPermissions(line);
  const size_t field_count = CountFields(text);
  if (field_count < FEWEST_UNIX_FIELDS) return std::nullopt;
  return ParseUnixLine(text, field_count);
}

std::optional<ListingEntry> ParseEplfLine(CStringView line) {
  const size_t tab = line.find(u'\t');
  if (tab == NOT_FOUND) return std::nullopt;
  ListingEntry entry{.name = ToName(line.substr(tab + 1)), .permissions = u"----------"};

  CStringView facts = line.substr(0, tab);
  DropFront(facts, 1);
  // A comma ends each fact, so text behind the last comma may be cut short.
  // "+m1046854020,s12<TAB>name" is refused for its "s12", which could be the start of a longer
  // size.
  const CString unfinished = TextAfterLast(facts, u',');
  if (unfinished.starts_with(u'm') || unfinished.starts_with(u's')) return std::nullopt;

  for (const CString& fact : SplitString(facts, u',')) {
    const auto number = ScanInt64(fact.substr(1));
    if (fact.front() == u'd') entry.kind = ListingKind::Directory;
    if (fact.front() == u's' && number) entry.size = *number;
    if (fact.front() == u'm' && number) {
      entry.modified = CTime(*number);
      entry.has_date = true;
    }
  }
  return entry;
}

std::optional<ListingEntry> ParseDosLine(CStringView line) {
  ListingEntry entry;
  TakeDate(line, entry);
  const CStringView size = TakeField(line);
  const bool directory = size.starts_with(u'<');
  entry.kind = directory ? ListingKind::Directory : ListingKind::File;
  entry.permissions = directory ? u"drwxrwxrwx" : u"-rw-rw-rw-";
  entry.size = ToSize(size);
  entry.name = ToName(line);
  return entry;
}

std::optional<ListingEntry> ParseBracketLine(CStringView line) {
  if (CharacterAt(line, BRACKET_RIGHTS_LENGTH) != u' ') return std::nullopt;
  ListingEntry entry{.kind = line.starts_with(u'd') ? ListingKind::Directory : ListingKind::File,
                     .permissions = CString(line.substr(0, PERMISSIONS_LENGTH))};
  line.remove_prefix(BRACKET_RIGHTS_LENGTH);
  SkipWhiteSpace(line);
  if (!SkipFields(line, 1)) return std::nullopt;

  entry.size = ToSize(TakeField(line));
  TakeDate(line, entry);
  entry.name = ToName(line);
  return entry;
}

std::optional<ListingEntry> ParseUnixLine(CStringView line, size_t field_count) {
  if (!HoldsWhiteSpace(line)) return std::nullopt;
  // Read before TakeField cuts the permissions off. The white space test above has shown that the
  // line is not empty, as front() needs.
  const char16_t type = line.front();
  ListingEntry entry{.kind = ToUnixKind(type),
                     .permissions = CString(TakeField(line).substr(0, PERMISSIONS_LENGTH))};
  if (!SkipFields(line, CountOwnershipFields(field_count))) return std::nullopt;

  const CStringView size = TakeField(line);
  if (DEVICE_TYPES.find(type) == NOT_FOUND) {
    entry.size = ToSize(size);
  } else if (size.ends_with(u',')) {
    TakeField(line);  // A device shows two numbers, as in "1, 3".
  }
  TakeDate(line, entry);
  // Only a link's name is cut, since a file may have "->" in its own.
  entry.name = ToName(entry.kind == ListingKind::Link ? WithoutLinkTarget(line) : line);
  return entry;
}

}  // namespace harbix
