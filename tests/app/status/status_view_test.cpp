/*
 * Feeds the status view with sessions, counters and addresses and reads back the texts that its
 * widgets show. The clock is frozen at NOW, so ages and uptimes come out the same on every run.
 * Rows are compared as strings joined by slashes, and the cell signals and icons show whether an
 * update touched more than it had to.
 */
#include "app/status/status_view.h"

#include <QGroupBox>
#include <QTreeWidget>
#include <gmock/gmock.h>

#include "tests/support/widgets.h"

namespace harbix::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

constexpr CTime NOW(1'000'000'000);

class StatusViewTest : public testing::Test {
 protected:
  StatusViewTest() { os::FreezeClock(NOW); }

  // A row reads as name, minutes, two byte counts and command, as in "ann/1/1/2/RETR".
  std::vector<std::string> Rows() const { return GetRows(view, "session_list"); }

  CStatusView view;
  QTreeWidget& list = Find<QTreeWidget>(view, "session_list");
};

TEST_F(StatusViewTest, NamesTheAddressIfThereIsOne) {
  const auto& box = Find<QGroupBox>(view, "activity");
  // Without an address the title stays bare, even when a port is announced later.
  view.OnInitialUpdate(std::nullopt, 21);
  EXPECT_EQ(box.title(), "Activity");
  view.ShowListenPort(2121);
  EXPECT_EQ(box.title(), "Activity");

  view.OnInitialUpdate(u"10.0.0.7", 2121);
  EXPECT_EQ(box.title(), "Activity - 10.0.0.7:2121");
  // The address outlives the loss of the port: the next port appears beside it again.
  view.ShowListenPort(std::nullopt);  // Nothing listens.
  EXPECT_EQ(box.title(), "Activity");
  view.ShowListenPort(1555);
  EXPECT_EQ(box.title(), "Activity - 10.0.0.7:1555");
}

TEST_F(StatusViewTest, ShowsTheUptime) {
  // Days are not folded into larger units: 400 days less one second is 399 days and 23:59:59.
  const std::pair<std::chrono::seconds, const char*> cases[] = {
      {59s, "0 00:00:59"},
      {24h + 1h + 1min + 1s, "1 01:01:01"},
      {400 * 24h - 1s, "399 23:59:59"},
      {-5s, "0 00:00:00"},  // The clock was set back.
  };
  for (const auto& [age, text] : cases) {
    // SetUptime takes the moment of the start, so an age of -5s puts it five seconds into the
    // future, which must show as zero.
    view.SetUptime(NOW + -age);
    EXPECT_EQ(TextOf(view, "uptime"), text);
  }
}

TEST_F(StatusViewTest, ShowsCountersBeyond32Bits) {
  view.SetSessions(3, 5'000'000'000);
  view.SetTransfers(7, 6'000'000'000);
  // Traffic is given in bytes and shown in units of 1,048,576: 5,000,000,000 gives 4,768.37 and
  // 524,288 gives 0.50.
  view.SetTraffic(5'000'000'000, 524'288);
  EXPECT_EQ(TextOf(view, "sessions"), "3/5000000000");
  EXPECT_EQ(TextOf(view, "transfers"), "7/6000000000");
  EXPECT_EQ(TextOf(view, "sent"), "4,768.37");
  EXPECT_EQ(TextOf(view, "received"), "0.50");
}

TEST_F(StatusViewTest, RewritesAndRemovesRows) {
  // 119 seconds count as one minute, since minutes are rounded down. The tags in the command must
  // stay plain text.
  view.SetRow(0, {u"ann", NOW + -119s, 1, 2, u"RETR <b>a</b>"});
  view.SetRow(1, {u"bob", NOW, 0, 0, u"PASS *"});
  view.SetRow(2, {u"cy", NOW, 0, 0, u"PASV"});
  EXPECT_THAT(Rows(), ElementsAre("ann/1/1/2/RETR <b>a</b>", "bob/0/0/0/PASS *", "cy/0/0/0/PASV"));

  view.SetRow(0, {u"dee", NOW, 0, 0, u"NOOP"});
  // The end is not included: 1 to 2 removes bob alone, and cy moves up to row 1.
  view.DeleteRows(1, 2);
  EXPECT_THAT(Rows(), ElementsAre("dee/0/0/0/NOOP", "cy/0/0/0/PASV"));
  // ALL as the end reaches to the last row, and a range beyond the list, as in the next call, does
  // nothing.
  view.DeleteRows(1, CStatusView::ALL);
  view.DeleteRows(5, 9);
  EXPECT_THAT(Rows(), ElementsAre("dee/0/0/0/NOOP"));
  // ALL as the start empties the list.
  view.DeleteRows(CStatusView::ALL, CStatusView::ALL);
  EXPECT_THAT(Rows(), ElementsAre());
}

TEST_F(StatusViewTest, MakesRoomForANameButNotForAFlood) {
  const QString name = "ann@example.org";
  view.SetRow(0, {name.toStdU16String(), NOW});
  EXPECT_GT(list.columnWidth(0), list.fontMetrics().horizontalAdvance(name));

  // Names can be very long, so both limits are checked: the column stays below 300 pixels and the
  // cell keeps 255 of the 8000 characters.
  view.SetRow(0, {CString(8000, u'x'), NOW});
  EXPECT_LT(list.columnWidth(0), 300);
  EXPECT_EQ(list.topLevelItem(0)->text(0).size(), 255);
}

TEST_F(StatusViewTest, TouchesOnlyWhatChanged) {
  constexpr int ICON_SIZE = 16;
  const auto icon = [&] { return list.topLevelItem(0)->icon(0).pixmap(ICON_SIZE).toImage(); };
  SessionRow session{u"ann", NOW, 0, 0, u"AUTH TLS"};
  view.SetRow(0, session);
  const QImage page = icon();
  int changes = 0;
  // Connected after the first SetRow, so filling the new row is not counted.
  QObject::connect(&list, &QTreeWidget::itemChanged, [&] { ++changes; });

  view.SetRow(0, session);
  EXPECT_EQ(changes, 0);

  // Only the icon depends on this flag, so exactly one change may be signalled.
  session.secure = true;
  view.SetRow(0, session);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(page.isNull());
  EXPECT_FALSE(icon().isNull());
  EXPECT_NE(icon(), page);
}

}  // namespace
}  // namespace harbix::test
