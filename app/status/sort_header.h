#pragma once

#include <QHeaderView>

namespace harbix {

/// A list header that marks one column with a triangle. It only marks: sorting is up to the list.
/// The status view does not use it. User-interface thread only.
class CSortHeaderCtrl : public QHeaderView {
 public:
  static constexpr int NO_COLUMN = -1;

  enum class MarkStyle { Outlined, Filled };

  explicit CSortHeaderCtrl(QWidget* parent = nullptr, MarkStyle style = MarkStyle::Outlined)
      : QHeaderView(Qt::Horizontal, parent), style_(style) {}

  /// Moves the mark, and returns the column that had it.
  int SetSortImage(int column, bool ascending);

  /// For `sectionClicked`: a column is marked ascending, and descending at a second click.
  void OnColumnClick(int column);

  int GetSortColumn() const { return sort_column_; }
  bool IsSortAscending() const { return ascending_; }

 protected:
  void paintSection(QPainter* painter, const QRect& area, int column) const override;

 private:
  void DrawItem(QPainter& painter, const QRect& area) const;
  void DrawMark(QPainter& painter, const QRect& area) const;
  int GetInset() const;

  MarkStyle style_;
  int sort_column_ = NO_COLUMN;
  bool ascending_ = true;
};

}  // namespace harbix
