#pragma once
// The rows of the two state lists: "StateDef"/"Tipo" beside the script editor and
// "State"/"Nome" beside the CMD editor. Rows are read from the index when the view asks,
// so scanning a large file costs nothing more until the rows are drawn. Like the list views
// they feed, the row count is taken from the index only by Refresh (call it after each
// Scan); a row the index no longer has shows empty cells until then.
#include <QStringList>

#include "app/ListModel.h"
#include "scripts/States.h"

class TStateIndexModel : public TListModel {
  Q_OBJECT
 public:
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 protected:
  TStateIndexModel(const QList<TStateItem>* items, QStringList headers, QObject* parent);
  virtual QString CellText(const TStateItem& item, int column) const = 0;
  // The row count is taken from the index only here, after each Scan.
  void Reread() override;

 private:
  const QList<TStateItem>* Items_;
  int Rows_;
};

// Beside the script editor: the number and the state's type with its language label.
class TStateDefListModel : public TStateIndexModel {
  Q_OBJECT
 public:
  static constexpr int kColumnWidths[2] = {60, 120};

  explicit TStateDefListModel(const TStateDef* index, QObject* parent = nullptr);
  // The texts of zStand, zCrouch, zCAir and zPrev, refilled when a language is applied.
  void SetLabels(const TStateTypeLabels& labels);

 protected:
  QString CellText(const TStateItem& item, int column) const override;

 private:
  TStateTypeLabels Labels_;
};

// Beside the CMD editor: the number and the label of each "[State" entry.
class TCmdStateListModel : public TStateIndexModel {
  Q_OBJECT
 public:
  static constexpr int kColumnWidths[2] = {130, 130};

  explicit TCmdStateListModel(const TState* index, QObject* parent = nullptr);
  // The code page the labels are read in; takes effect with the next refresh.
  void SetCodePage(TCodePage page) { CodePage_ = page; }

 protected:
  QString CellText(const TStateItem& item, int column) const override;

 private:
  TCodePage CodePage_ = TCodePage::Windows1252;
};
