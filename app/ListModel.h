#pragma once
// Base of the organiser's and the state lists' table models: rows are read from a document
// when a view asks, the column headers come from the language file, and Refresh tells the
// views that the document changed. Subclasses give the row count and the cells.
#include <QAbstractTableModel>
#include <QStringList>

class TListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Column headers; their number is the column count.
  void SetHeaders(const QStringList& headers);
  // The document changed: rows are read again.
  void Refresh();

  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 protected:
  TListModel(QStringList headers, QObject* parent);
  // Called inside Refresh, between the reset's begin and end.
  virtual void Reread() {}

 private:
  QStringList Headers_;
};
