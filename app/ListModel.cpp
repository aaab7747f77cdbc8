/*
 * Supplies the column side of a table model and wraps each reread in a model reset, so attached
 * views drop their old indexes before asking for cells again.
 */
#include "app/ListModel.h"

#include <utility>

TListModel::TListModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), Headers_(std::move(headers)) {}

void TListModel::SetHeaders(const QStringList& headers) {
  Headers_ = headers;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TListModel::Refresh() {
  beginResetModel();
  Reread();
  endResetModel();
}

int TListModel::columnCount(const QModelIndex& parent) const {
  // Cells have no children, so a valid parent gets no columns.
  return parent.isValid() ? 0 : static_cast<int>(Headers_.size());
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section;
  return Headers_.value(section);
}
