#pragma once
// The organiser's sound rows: one per sound, with its group, sample number and size. Reads
// the archive directly, so the rows cost nothing until they are drawn.
#include "app/ListModel.h"

class TSND;

class TSoundListModel : public TListModel {
  Q_OBJECT
 public:
  explicit TSoundListModel(const TSND* snd, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const TSND* Snd_;
};
