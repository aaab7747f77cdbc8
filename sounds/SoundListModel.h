#pragma once
// The organiser's sound rows: one per sound, with its group, sample number and size. Reads
// the archive directly, so the rows cost nothing until they are drawn.
#include <QAbstractTableModel>
#include <QStringList>

class TSND;

class TSoundListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TSoundListModel(const TSND* snd, QObject* parent = nullptr);
  void SetHeaders(const QStringList& headers);
  // The archive changed: rows are read again.
  void Refresh();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const TSND* Snd_;
  QStringList Headers_{QStringLiteral("Group"), QStringLiteral("Sound"), QStringLiteral("Bytes")};
};
