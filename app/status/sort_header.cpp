/*
 * Draws a list header in which one column carries a sort triangle. `SetSortImage` stores the
 * column and direction and asks for a repaint; `paintSection` then draws the marked section itself
 * and leaves the others to Qt. Distances derive from the width of a blank, so the mark grows with
 * the font.
 */
#include "app/status/sort_header.h"

#include <utility>

#include <QGuiApplication>
#include <QPainter>

namespace harbix {
namespace {

constexpr int BLANKS_PER_INSET = 2;
constexpr int INSETS_FOR_MARK = 3;
constexpr QPoint PRESSED_SHIFT(1, 2);

}  // namespace

int CSortHeaderCtrl::SetSortImage(int column, bool ascending) {
  ascending_ = ascending;
  viewport()->update();
  return std::exchange(sort_column_, column);
}

void CSortHeaderCtrl::OnColumnClick(int column) {
  // A newly clicked column starts ascending. Clicking column 2 three times gives ascending,
  // descending, ascending.
  SetSortImage(column, column != sort_column_ || !ascending_);
}

void CSortHeaderCtrl::paintSection(QPainter* painter, const QRect& area, int column) const {
  if (column != sort_column_) return QHeaderView::paintSection(painter, area, column);
  DrawItem(*painter, area);
  DrawMark(*painter, area);
}

void CSortHeaderCtrl::DrawItem(QPainter& painter, const QRect& area) const {
  painter.fillRect(area, palette().button());

  const int inset = GetInset();
  // The right side gives up four insets, one as margin and three for the mark. With a blank of 4
  // pixels an inset is 8, so the text loses 8 pixels on the left and 32 on the right.
  QRect text_area = area.adjusted(inset, 0, -inset - INSETS_FOR_MARK * inset, 0);
  const bool pressed = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton) &&
                       area.contains(mapFromGlobal(QCursor::pos()));
  if (pressed) text_area.translate(PRESSED_SHIFT);

  const auto heading = [this](int role) {
    return model()->headerData(sort_column_, Qt::Horizontal, role);
  };
  // Only the horizontal part of the model's alignment is kept, as the heading is centred
  // vertically in any case.
  const int alignment = heading(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
  painter.setPen(palette().buttonText().color());
  painter.drawText(text_area, alignment | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   heading(Qt::DisplayRole).toString());
}

void CSortHeaderCtrl::DrawMark(QPainter& painter, const QRect& area) const {
  const int inset = GetInset();
  const QPoint centre(area.right() - 2 * inset, area.center().y());
  // Screen coordinates grow downwards. With an inset of 8, ascending gives a rise of 4: the tip
  // lies 4 above the centre and the base 4 below. Descending flips both.
  const int rise = ascending_ ? inset / 2 : -inset / 2;
  const QPoint tip = centre + QPoint(0, -rise);
  const QPoint left = centre + QPoint(-inset / 2, rise);
  const QPoint right = centre + QPoint(inset / 2, rise);

  if (style_ == MarkStyle::Filled) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({tip, left, right}));
    return;
  }
  // The mark is sunk into the heading, and the light falls from the upper left.
  const QColor light = palette().light().color();
  const QColor shadow = palette().dark().color();
  painter.setPen(light);
  painter.drawLine(tip, right);
  // The base is the lower edge when ascending and so catches the light; when descending it is the
  // upper edge and lies in shadow.
  painter.setPen(ascending_ ? light : shadow);
  painter.drawLine(left, right);
  painter.setPen(shadow);
  painter.drawLine(tip, left);
}

int CSortHeaderCtrl::GetInset() const {
  return BLANKS_PER_INSET * fontMetrics().horizontalAdvance(' ');
}

}  // namespace harbix
