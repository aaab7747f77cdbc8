#pragma once
// The sprite organiser's rows: one per sprite, with its group, image, link and whether it
// carries its own palette. Reads the archive directly, so a list of thousands of sprites
// costs nothing until it is drawn.
#include "app/ListModel.h"

class TSFF;

class TSpriteListModel : public TListModel {
  Q_OBJECT
 public:
  explicit TSpriteListModel(const TSFF* sff, QObject* parent = nullptr);
  // Texts for "previous palette" and "own palette".
  void SetTexts(const QString& previous, const QString& own);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const TSFF* Sff_;
  QString Previous_, Own_;
};
