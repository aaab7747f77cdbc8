#pragma once
// The file associations dialog: one box per character file type, ticked while the program is
// the desktop's default opener of that type. OK takes every ticked type and gives every
// unticked one back to the program it belonged to before.
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QCheckBox;
class TzLang;
struct TAssocType;

class TAssociationsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAssociationsForm(QWidget* parent = nullptr);

  // Ticks the boxes of the types the program opens now.
  void Show();
  // Associates the ticked types with `programPath` and restores the unticked ones, in the
  // order of the type table. Answers what went wrong, or an empty text.
  QString Apply(const QString& programPath, const QMap<QString, QString>& descriptions);
  // Shows the boxes, runs the dialog modally and applies it on OK.
  void Execute(const QString& programPath, const TzLang& lang);

  QCheckBox* Box(const TAssocType& type) const;

 private:
  QList<QCheckBox*> Boxes_;  // in the order of AssocTypes()
};
