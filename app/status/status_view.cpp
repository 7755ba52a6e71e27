/*
 * Shows the running server: a list with one row per session, and labels for uptime, sessions,
 * traffic and transfers. The caller pushes values in through the setters, which compare them with
 * what is on display and touch a widget only on a difference, so frequent refreshes stay cheap.
 * Rows are addressed by position, not by session: the caller fills them from 0 upwards with
 * `SetRow` and drops the surplus with `DeleteRows`.
 */
#include "app/status/status_view.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/res/program_icons.h"
#include "foundation/util/numbers.h"
#include "platform/core/format.h"
#include "platform/ui/qt_text.h"
#include "ui_status_view.h"

namespace harbix {
namespace {

using namespace std::chrono_literals;

// The values index `COLUMNS` as well as the list's own columns, so both must keep this order, with
// `COLUMN_COUNT` last.
enum Column { COLUMN_USER, COLUMN_TIME, COLUMN_FILES, COLUMN_COMMAND, COLUMN_COUNT };

struct ColumnLayout {
  const char* heading;
  int width;  ///< In pixels, unless the heading needs more.
  Qt::AlignmentFlag alignment;
};

constexpr std::array<ColumnLayout, COLUMN_COUNT> COLUMNS = {{
    {"User", 85, Qt::AlignLeft},
    {"Time", 40, Qt::AlignRight},
    {"Up/Dl", 45, Qt::AlignRight},
    {"Cmd", 160, Qt::AlignLeft},
}};

/// Clients choose the length of their lines, and laying out a long one would hold the server up.
constexpr size_t MAX_CELL_LENGTH = 255;
// Limits the widening by cell text only; a heading may still claim more in `InsertColumns`.
constexpr int MAX_COLUMN_WIDTH = 180;

constexpr CStringView HEADING = u"Activity";

void AlignCells(QTreeWidgetItem& item) {
  for (int column = 0; column < COLUMN_COUNT; ++column) {
    item.setTextAlignment(column, COLUMNS[column].alignment | Qt::AlignVCenter);
  }
}

void InsertColumns(QTreeWidget& list) {
  for (int column = 0; column < COLUMN_COUNT; ++column) {
    list.headerItem()->setText(column, COLUMNS[column].heading);
  }
  AlignCells(*list.headerItem());
  // A separate loop, because the size hints depend on the heading texts set above.
  for (int column = 0; column < COLUMN_COUNT; ++column) {
    list.setColumnWidth(column,
                        std::max(COLUMNS[column].width, list.header()->sectionSizeHint(column)));
  }
}

/// Makes room for a cell's text, within reason. The last column takes whatever is left.
void WidenColumn(QTreeWidgetItem& item, Column column) {
  // The item must already belong to a list, or there is no tree to ask. `SetRow` ensures this by
  // creating the item with the list as its parent.
  QTreeWidget& list = *item.treeWidget();
  const int needed = list.sizeHintForIndex(list.indexFromItem(&item, column)).width();
  const int width = std::min(needed, MAX_COLUMN_WIDTH);
  // Columns grow and are not narrowed again here. A user name that needs 230 pixels widens an 85
  // pixel column to 180, and it stays so when the name goes.
  if (column != COLUMN_COMMAND && width > list.columnWidth(column)) {
    list.setColumnWidth(column, width);
  }
}

/// An idle server then costs no painting but the clock's.
void SetDlgItemTextIfChanged(QLabel* field, CStringView text) {
  const QString shown = ToQString(text);
  if (field->text() != shown) field->setText(shown);
}

void SetDlgItemTextIfChanged(QGroupBox& box, CStringView title) {
  const QString shown = ToQString(title);
  if (box.title() != shown) box.setTitle(shown);
}

void SetCellIfChanged(QTreeWidgetItem& item, Column column, CStringView text) {
  // Behind a line break in a user name may be the PASS line of a client that omits its CRs.
  const size_t length = std::min(text.find_first_of(u"\r\n"), MAX_CELL_LENGTH);
  // Without a line break the search gives `npos`, the largest value, so the limit of 255 applies.
  // The cut text is what gets compared, so a long line that has not changed is not set again.
  const QString shown = ToQString(text.substr(0, length));
  if (shown == item.text(column)) return;
  item.setText(column, shown);
  WidenColumn(item, column);
}

/// Zero if the clock has been set back behind `start`.
std::chrono::seconds TimeSince(CTime start) {
  return std::max(CTime::Now() - start, 0s);
}

CString FormatPair(uint64_t first, uint64_t second) {
  return Format("{}/{}", first, second);
}

}  // namespace

CStatusView::CStatusView(QWidget* parent)
    : QWidget(parent),
      form_(std::make_unique<Ui::StatusView>()),
      plain_icon_(LoadIcon(ProgramIcon::Page)),
      secure_icon_(LoadIcon(ProgramIcon::Padlock)) {
  // Creates the child widgets, so it has to come before anything that uses `form_`'s members.
  form_->setupUi(this);
  InsertColumns(*form_->session_list);
}

CStatusView::~CStatusView() = default;

void CStatusView::OnInitialUpdate(std::optional<CString> address, std::optional<uint16_t> port) {
  // Stored before the call that reads it, and kept so that a later `ShowListenPort` needs only the
  // port.
  address_ = std::move(address);
  ShowListenPort(port);
}

void CStatusView::ShowListenPort(std::optional<uint16_t> port) {
  CString title(HEADING);
  // Without either part the title is the bare heading. The address "localhost" and port 2121 give
  // "Activity - localhost:2121".
  if (address_ && port) title += Format(" - {}:{}", *address_, *port);
  SetDlgItemTextIfChanged(*form_->activity, title);
}

void CStatusView::SetRow(int row, const SessionRow& session) {
  QTreeWidgetItem* item = form_->session_list->topLevelItem(row);
  if (item == nullptr) {
    // The constructor appends the item to the list, which then owns it. A new row thus lands at
    // the end whatever `row` says, so callers must not skip positions.
    item = new QTreeWidgetItem(form_->session_list);
    AlignCells(*item);
  }
  const QIcon& icon = session.secure ? secure_icon_ : plain_icon_;
  // Compares the identity of the icons, not their pixels, to avoid setting the same one again.
  if (item->icon(COLUMN_USER).cacheKey() != icon.cacheKey()) item->setIcon(COLUMN_USER, icon);

  SetCellIfChanged(*item, COLUMN_USER, session.user);
  // Whole minutes, rounded down: 119 seconds show as 1.
  SetCellIfChanged(*item, COLUMN_TIME, Format("{}", TimeSince(session.start_time) / 1min));
  SetCellIfChanged(*item, COLUMN_FILES,
                   FormatPair(session.files_uploaded, session.files_downloaded));
  SetCellIfChanged(*item, COLUMN_COMMAND, session.command_line);
}

// `last` is exclusive, and a negative `first` counts as 0. With five rows, `DeleteRows(1, 3)`
// removes rows 2 and 1.
void CStatusView::DeleteRows(int first, int last) {
  const int count = form_->session_list->topLevelItemCount();
  const int end = last == ALL ? count : std::min(last, count);
  // Runs backwards, since taking a row out shifts those behind it. The list gives up ownership of
  // a taken item, hence the `delete`.
  for (int row = end - 1; row >= std::max(first, 0); --row) {
    delete form_->session_list->takeTopLevelItem(row);
  }
}

void CStatusView::SetUptime(CTime start) {
  const std::chrono::seconds span = TimeSince(start);
  // Each remainder drops the larger units before the division. 93784 seconds give "1 02:03:04",
  // that is one day, two hours, three minutes and four seconds.
  SetDlgItemTextIfChanged(form_->uptime, Format("{} {:02}:{:02}:{:02}", span / 24h, span % 24h / 1h,
                                                span % 1h / 1min, span % 1min / 1s));
}

void CStatusView::SetStateText(CStringView text) {
  // Uses the uptime label, so the next `SetUptime` replaces the text.
  SetDlgItemTextIfChanged(form_->uptime, text);
}

void CStatusView::SetSessions(uint64_t current, uint64_t total) {
  SetDlgItemTextIfChanged(form_->sessions, FormatPair(current, total));
}

void CStatusView::SetTraffic(uint64_t bytes_sent, uint64_t bytes_received) {
  SetDlgItemTextIfChanged(form_->sent, FormatMegabytes(bytes_sent, /*with_fraction=*/true));
  SetDlgItemTextIfChanged(form_->received, FormatMegabytes(bytes_received, /*with_fraction=*/true));
}

void CStatusView::SetTransfers(uint64_t files_up, uint64_t files_down) {
  SetDlgItemTextIfChanged(form_->transfers, FormatPair(files_up, files_down));
}

}  // namespace harbix
