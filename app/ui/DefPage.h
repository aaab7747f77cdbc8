#pragma once
// The "DEF" side page: the character's definition as editable fields, and its file
// commands. The fields are the definition; there is no copy of it elsewhere.
#include "app/Definition.h"
#include "app/ui/SidePage.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class TMainForm;

class TDefPage : public TSidePage {
  Q_OBJECT
 public:
  explicit TDefPage(TMainForm* main);

  // The character's portrait is shown in the work area while the definition is edited.
  void Activated() override;

  TDefinition Definition() const;
  void SetDefinition(const TDefinition& def);
  void FillMenu(QMenu* menu);

  void NewClick();
  void OpenClick();
  // Fills the fields from a character definition; a stage or storyboard definition goes
  // to the notepad instead. False (after telling the user) when the file cannot be read.
  bool ReadFile(const QString& path);
  bool SaveClick();
  bool SaveAsClick();
  bool SaveTo(const QString& path);

 private:
  QLineEdit* Line(const char* name);
  struct TLineField {
    QLineEdit* TDefPage::*edit;
    QByteArray TDefinition::*value;
  };
  static const TLineField kLineFields[];

  TMainForm* Main_;
  QLineEdit* CharName_;
  QLineEdit* DisplayName_;
  QLineEdit* CharDate_;
  QComboBox* MugVer_;
  QLineEdit* AuthorName_;
  QLineEdit* PalOrd_;
  QLineEdit* SFFFile_;
  QLineEdit* SNDFile_;
  QLineEdit* AIRFile_;
  QLineEdit* CMDFile_;
  QLineEdit* CNS1_;
  QLineEdit* CNS2_;
  QLineEdit* CNS3_;
  QPlainTextEdit* PalList_;
  QPlainTextEdit* STList_;
  QLineEdit* IntroDef_;
  QLineEdit* EndDef_;
};
