#pragma once
// The updater's window: checks the server for newer files, lists them with a check box each
// and installs the ticked ones.
#include <QHash>
#include <QWidget>
#include <memory>

#include "updater/Updater.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class TUpdateForm : public QWidget {
 public:
  explicit TUpdateForm(const QString& programDir, QWidget* parent = nullptr);
  ~TUpdateForm() override;

  TUpdater& Updater() { return *Updater_; }
  // The language text of `key`, or its built-in default.
  QString Text(const QString& key) const;

 private:
  void CheckOrInstall();
  void RunCheck();
  void RunInstall();
  void ResetToChecking();
  bool ReportedOffline() const;

  QString Dir_;
  QString BaseUrl_;
  QHash<QString, QString> Texts_;
  QList<TUpdateRow> Rows_;  // what each list row stands for, by its stored number
  std::unique_ptr<TUpdater> Updater_;
  QLabel* Status_ = nullptr;
  QProgressBar* Progress_ = nullptr;
  QTreeWidget* List_ = nullptr;
  QPushButton* Button1_ = nullptr;
  QPushButton* Button2_ = nullptr;
};
