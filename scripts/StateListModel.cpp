/*
 * Feeds list rows straight from a scanned index: the base class answers counts and display cells,
 * and each subclass words a cell through CellText. The index is held by pointer, not copied, so it
 * must outlive the model.
 */
#include "scripts/StateListModel.h"

#include <utility>

TStateIndexModel::TStateIndexModel(const QList<TStateItem>* items, QStringList headers,
                                   QObject* parent)
    : TListModel(std::move(headers), parent),
      Items_(items),
      Rows_(static_cast<int>(items->size())) {}

void TStateIndexModel::Reread() {
  Rows_ = static_cast<int>(Items_->size());
}

int TStateIndexModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Rows_;
}

QVariant TStateIndexModel::data(const QModelIndex& index, int role) const {
  // The row is checked against the live list, not Rows_, because a new scan may have shortened it
  // before Reread runs.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Items_->size()) return {};
  return CellText(Items_->at(index.row()), index.column());
}

TStateDefListModel::TStateDefListModel(const TStateDef* index, QObject* parent)
    : TStateIndexModel(&index->Items, {QStringLiteral("StateDef"), QStringLiteral("Tipo")},
                       parent) {}

void TStateDefListModel::SetLabels(const TStateTypeLabels& labels) {
  Labels_ = labels;
  // Only the type column depends on the labels. Without rows there is no valid index to announce.
  if (rowCount() > 0) emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

QString TStateDefListModel::CellText(const TStateItem& item, int column) const {
  return StateDefCellText(item, column, Labels_);
}

TCmdStateListModel::TCmdStateListModel(const TState* index, QObject* parent)
    : TStateIndexModel(&index->Items, {QStringLiteral("State"), QStringLiteral("Nome")}, parent) {}

QString TCmdStateListModel::CellText(const TStateItem& item, int column) const {
  return CmdStateCellText(item, column, CodePage_);
}
