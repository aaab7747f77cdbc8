#include "sounds/SoundListModel.h"

#include "sounds/Snd.h"

TSoundListModel::TSoundListModel(const TSND* snd, QObject* parent)
    : QAbstractTableModel(parent), Snd_(snd) {}

void TSoundListModel::SetHeaders(const QStringList& headers) {
  Headers_ = headers;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TSoundListModel::Refresh() {
  beginResetModel();
  endResetModel();
}

int TSoundListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Snd_->Count();
}

int TSoundListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant TSoundListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Snd_->Count()) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  const TSNDSound& s = Snd_->Sounds[index.row()];
  switch (index.column()) {
    case 0:
      return s.Group;
    case 1:
      return s.Sample;
    default:
      return static_cast<qlonglong>(s.Data.size());
  }
}

QVariant TSoundListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section;
  return Headers_.value(section);
}
