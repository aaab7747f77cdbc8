#include "scripts/StateListModel.h"

#include <utility>

TStateIndexModel::TStateIndexModel(const QList<TStateItem>* items, QStringList headers,
                                   QObject* parent)
    : QAbstractTableModel(parent),
      Items_(items),
      Rows_(static_cast<int>(items->size())),
      Headers_(std::move(headers)) {}

void TStateIndexModel::SetHeaders(const QStringList& headers) {
  Headers_ = headers;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TStateIndexModel::Refresh() {
  beginResetModel();
  Rows_ = static_cast<int>(Items_->size());
  endResetModel();
}

int TStateIndexModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Rows_;
}

int TStateIndexModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant TStateIndexModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Items_->size()) return {};
  return CellText(Items_->at(index.row()), index.column());
}

QVariant TStateIndexModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section;
  return Headers_.value(section);
}

TStateDefListModel::TStateDefListModel(const TStateDef* index, QObject* parent)
    : TStateIndexModel(&index->Items, {QStringLiteral("StateDef"), QStringLiteral("Tipo")},
                       parent) {}

void TStateDefListModel::SetLabels(const TStateTypeLabels& labels) {
  Labels_ = labels;
  if (rowCount() > 0) emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

QString TStateDefListModel::CellText(const TStateItem& item, int column) const {
  return StateDefCellText(item, column, Labels_);
}

TCmdStateListModel::TCmdStateListModel(const TState* index, QObject* parent)
    : TStateIndexModel(&index->Items, {QStringLiteral("State"), QStringLiteral("Nome")}, parent) {}

QString TCmdStateListModel::CellText(const TStateItem& item, int column) const {
  return CmdStateCellText(item, column);
}
