#pragma once
// The state code generators beside the script editor: a list of kinds of move, the fields
// of the chosen kind, and an Insert button that hands the generated block to the page.
#include <QByteArray>
#include <QWidget>

#include "scripts/StateTemplates.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

class TGeneratorPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TGeneratorPanel(QWidget* parent = nullptr);

  // The item chosen in InsertItems (0-10) and the field page it shows.
  int CurrentItem() const;
  void SetCurrentItem(int item);
  // The values of every field page as they stand.
  TGeneratorFields Fields() const;

 signals:
  // An Insert button was pressed: the text goes in at the caret of the script editor.
  void InsertText(const QByteArray& text);

 private:
  QSpinBox* Number(const char* name);
  QLineEdit* Text(const char* name);

  QComboBox* InsertItems_;
  QStackedWidget* Pages_;
  QSpinBox* StAnim_;
  QSpinBox* Attack_[4];  // statedef, animation, hit element, damage
  QComboBox* StTipoCB_;
  QSpinBox* Projectile_[6];  // statedef, animation, shot element, projectile, explosion, damage
  QComboBox* StDirOpt_;
  QSpinBox* TeleAnim_;
  QSpinBox* TeleDistance_;
  QSpinBox* ChegAnim_;
  QSpinBox* SoltAnim_;
  QLineEdit* MagDano_;
  QLineEdit* MagSai_;
  QLineEdit* MagAnim_;
  QLineEdit* Explod_;
  QSpinBox* HelpSai_;
  QSpinBox* Acerta_;
  QLineEdit* Desmaia_;
  QLineEdit* Levanta_;
  QLineEdit* Vence_;
  QLineEdit* Perde_;
  QSpinBox* CallHelper_[4];  // statedef, animation, spawn time, helper statedef
  QLineEdit* sEdit1_;
};
