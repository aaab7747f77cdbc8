#pragma once
// The "DEF" side page: the character's definition as editable fields, and its file
// commands. The fields are the definition; there is no copy of it elsewhere.
#include <QPlainTextEdit>
#include <functional>
#include <optional>

#include "app/Definition.h"
#include "app/ui/SidePage.h"
#include "scripts/CodePage.h"

class QComboBox;
class QLineEdit;
class QMenu;
class TShell;

// A caption the definition page shows beside one of the character's fields: its language key
// and the words used when the language file has none. The HTML page titles its table with the
// same captions.
struct TFieldCaption {
  const char* Key;
  const char* Fallback;
};
inline constexpr TFieldCaption kCharNameCaption{"zCharName", "Name:"};
inline constexpr TFieldCaption kCharDateCaption{"zCreateDate", "Version date:"};
inline constexpr TFieldCaption kMugenVersionCaption{"zMugenVer", "MUGEN version:"};
inline constexpr TFieldCaption kAuthorCaption{"zAuthor", "Author:"};

// A list field (one file name a line) that refuses text a definition file cannot hold,
// whether typed, pasted or dropped.
class TStorableListEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  using QPlainTextEdit::QPlainTextEdit;
  // `page` gives the code page the text must fit; `refused` hears the first character that
  // does not.
  void SetRefused(std::function<TCodePage()> page, std::function<void(const QString&)> refused) {
    Page_ = std::move(page);
    Refused_ = std::move(refused);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // True when the text may go in; otherwise the user is told.
  bool Accepts(const QString& text);
  std::function<TCodePage()> Page_;
  std::function<void(const QString&)> Refused_;
};

class TDefPage : public TSidePage {
  Q_OBJECT
 public:
  explicit TDefPage(TShell* shell);

  // The character's portrait is shown in the work area while the definition is edited.
  void Activated() override;
  // The definition's code page in the status bar, when the page is shown.
  void ShowCodePage();
  // The character's portrait in the design view, or an empty view when it has none.
  void ShowPortrait();

  // The definition document's fields (the page shows them and stores every keystroke).
  TDefinition Definition() const;
  // The fields, shown in `page` when given (the code page of the file they were read from).
  void SetDefinition(const TDefinition& def, std::optional<TCodePage> page = std::nullopt);
  void FillMenu(QMenu* menu);

  void NewClick();
  void OpenClick();
  // The page's Open: a character definition fills the fields exactly as the file has them
  // and becomes the page's file; a stage or storyboard definition goes to the notepad
  // instead, the page keeping its own. False (after telling the user) when the file cannot
  // be read.
  bool OpenFile(const QString& path);
  bool SaveClick();
  // Saves; once the file's name is known and before anything is written, `beforeWrite` runs
  // with it (a new character writing its palettes beside the definition and listing them).
  // An exception from it stops the save and is shown.
  bool SaveWith(const std::function<void(const QString& path)>& beforeWrite);
  bool SaveAsClick();

 private:
  QLineEdit* Line(const char* name);
  // Tells the user that a typed or pasted character was refused.
  void RefuseCharacter(const QString& character);
  TDefinition FieldsShown() const;
  struct TSaveSteps SaveSteps();
  void ShowFields();
  struct TLineField {
    QLineEdit* TDefPage::*edit;
    QByteArray TDefinition::*value;
  };
  static const TLineField kLineFields[];

  TShell* Shell_;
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
  TStorableListEdit* PalList_;
  TStorableListEdit* STList_;
  QLineEdit* IntroDef_;
  QLineEdit* EndDef_;
  bool Showing_ = false;
  bool Editing_ = false;
};
