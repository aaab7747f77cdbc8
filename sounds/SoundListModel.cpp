/*
 * Presents the archive as a flat table that reads each cell on request and keeps no copy. The
 * archive is not owned and must outlive the model.
 */
#include "sounds/SoundListModel.h"

#include "sounds/Snd.h"

TSoundListModel::TSoundListModel(const TSND* snd, QObject* parent)
    : TListModel({QStringLiteral("Group"), QStringLiteral("Sound"), QStringLiteral("Bytes")},
                 parent),
      Snd_(snd) {}

int TSoundListModel::rowCount(const QModelIndex& parent) const {
  // Rows have no children, so a valid parent gets zero.
  return parent.isValid() ? 0 : Snd_->Count();
}

QVariant TSoundListModel::data(const QModelIndex& index, int role) const {
  // The row is checked against the current count, since the archive may have shrunk since the
  // index was made.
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
