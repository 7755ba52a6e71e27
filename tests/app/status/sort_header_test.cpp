/*
 * Clicks through the columns of a sort header in both mark styles and compares pictures of it, so
 * that a mark which is tracked but not redrawn is noticed too.
 */
#include "app/status/sort_header.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace harbix::test {
namespace {

TEST(SortHeaderTest, ClicksMoveAndTurnTheMark) {
  using Style = CSortHeaderCtrl::MarkStyle;
  for (const Style style : {Style::Outlined, Style::Filled}) {
    QTreeWidget list;
    auto* header = new CSortHeaderCtrl(&list, style);
    list.setHeader(header);
    list.setHeaderLabels({"One", "Two"});
    list.show();
    // The call returns the column sorted before, and there was none.
    EXPECT_EQ(header->SetSortImage(0, true), CSortHeaderCtrl::NO_COLUMN);

    // Column 0 was marked, so this click moves the mark and starts ascending; further clicks on
    // column 1 reverse it.
    header->OnColumnClick(1);
    EXPECT_EQ(header->GetSortColumn(), 1);
    EXPECT_TRUE(header->IsSortAscending());
    const QImage ascending = header->grab().toImage();

    header->OnColumnClick(1);
    EXPECT_FALSE(header->IsSortAscending());
    EXPECT_NE(header->grab().toImage(), ascending);

    header->OnColumnClick(1);
    EXPECT_EQ(header->grab().toImage(), ascending);
  }
}

}  // namespace
}  // namespace harbix::test
