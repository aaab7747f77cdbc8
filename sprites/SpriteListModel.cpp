/*
 * Presents the archive's sprites as table rows, reading them through a pointer at each request.
 * The archive is not owned and must outlive the model.
 */
#include "sprites/SpriteListModel.h"

#include "sprites/Sff.h"

TSpriteListModel::TSpriteListModel(const TSFF* sff, QObject* parent)
    : TListModel({QStringLiteral("Group"), QStringLiteral("Image"), QStringLiteral("Link"),
                  QStringLiteral("Palette")},
                 parent),
      Sff_(sff) {}

void TSpriteListModel::SetTexts(const QString& previous, const QString& own) {
  Previous_ = previous;
  Own_ = own;
  // Only the palette column shows these texts; an empty list has no last row to name.
  if (rowCount() > 0) emit dataChanged(index(0, 3), index(rowCount() - 1, 3));
}

int TSpriteListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Sff_->Count();
}

QVariant TSpriteListModel::data(const QModelIndex& index, int role) const {
  // Checked against the present count, since an index may outlast the sprite it was made for.
  if (!index.isValid() || index.row() >= Sff_->Count()) return {};
  const TSFFSprite& s = Sff_->Sprites[index.row()];
  if (role == Qt::TextAlignmentRole && index.column() < 3)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0:
      return s.Group();
    case 1:
      return s.Image();
    case 2:
      return s.LinkIndex();
    default:
      return s.SamePalette() ? Previous_ : Own_;
  }
}
