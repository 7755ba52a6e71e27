#pragma once

#include <optional>

#include <QTreeWidget>

namespace harbix {

/// The selected row of a list that allows only one.
inline std::optional<int> GetSelectedRow(const QTreeWidget* list) {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  if (selected.size() != 1) return std::nullopt;
  return list->indexOfTopLevelItem(selected.front());
}

}  // namespace harbix
