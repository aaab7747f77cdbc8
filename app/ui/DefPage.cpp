/*
 * Shows a character definition as a form and keeps it in step with the workspace's definition
 * document, which holds the real values. Typing rebuilds the whole definition from the fields and
 * stores it in the document; a change to the document from elsewhere refills the fields. Editing_
 * and Showing_ stop these two directions from setting each other off. Opening, New and saving work
 * on the document, and the fields follow through its Changed signal. The fields hold text and the
 * document bytes, so each crossing goes through the definition's code page, and typed or pasted
 * text it cannot store is refused.
 */
#include "app/ui/DefPage.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValidator>
#include <functional>

#include "app/Helpers.h"
#include "app/IniStream.h"
#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/DesignArea.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/SaveFlow.h"
#include "app/ui/Shell.h"
#include "app/ui/StorableText.h"
#include "app/ui/YesNoForm.h"
#include "sprites/SpriteDocument.h"

namespace {

// The fields show the file's bytes in the definition's code page; every byte comes back
// when they are stored, bytes the code page does not hold too.
QString Text(const QByteArray& bytes, TCodePage page) {
  return DecodeText(bytes, page);
}
QByteArray Bytes(const QString& text, TCodePage page) {
  // The fields refuse what the code page cannot hold, so nothing is left out here.
  return EncodeText(text, page).value_or(QByteArray());
}

// One entry per line that is not blank, without the spaces around it: "a.act", an empty line and "
// b.act " give the two entries a.act and b.act.
QList<QByteArray> ListLines(const QPlainTextEdit* edit, TCodePage page) {
  QList<QByteArray> lines;
  for (const QString& line : edit->toPlainText().split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) lines << Bytes(line.trimmed(), page);
  return lines;
}

// Replaces the whole text, which also resets the cursor and the undo history, so it must not run
// in answer to the user's own typing.
void SetListLines(QPlainTextEdit* edit, const QList<QByteArray>& lines, TCodePage page) {
  QStringList texts;
  for (const QByteArray& line : lines) texts << Text(line, page);
  edit->setPlainText(texts.join(QLatin1Char('\n')));
}

}  // namespace

// The one-line fields and the definition values they show.
const TDefPage::TLineField TDefPage::kLineFields[] = {
    {&TDefPage::CharName_, &TDefinition::Name},
    {&TDefPage::DisplayName_, &TDefinition::DisplayName},
    {&TDefPage::CharDate_, &TDefinition::Date},
    {&TDefPage::AuthorName_, &TDefinition::Author},
    {&TDefPage::PalOrd_, &TDefinition::PalDefaults},
    {&TDefPage::SFFFile_, &TDefinition::Sprite},
    {&TDefPage::SNDFile_, &TDefinition::Sound},
    {&TDefPage::AIRFile_, &TDefinition::Anim},
    {&TDefPage::CMDFile_, &TDefinition::Cmd},
    {&TDefPage::CNS1_, &TDefinition::Cns},
    {&TDefPage::CNS2_, &TDefinition::St},
    {&TDefPage::CNS3_, &TDefinition::StCommon},
    {&TDefPage::IntroDef_, &TDefinition::IntroStoryboard},
    {&TDefPage::EndDef_, &TDefinition::EndingStoryboard},
};

QLineEdit* TDefPage::Line(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

TDefPage::TDefPage(TShell* shell) : Shell_(shell) {
  setObjectName(QStringLiteral("DEF"));
  CharName_ = Line("CharName");
  DisplayName_ = Line("DisplayName");
  CharDate_ = Line("CharDate");
  MugVer_ = new QComboBox;
  MugVer_->setObjectName(QStringLiteral("MugVer"));
  MugVer_->setEditable(true);
  for (const char* version : kMugenVersions) MugVer_->addItem(QString::fromLatin1(version));
  AuthorName_ = Line("AuthorName");
  PalOrd_ = Line("PalOrd");
  SFFFile_ = Line("SFFFile");
  SNDFile_ = Line("SNDFile");
  AIRFile_ = Line("AIRFile");
  CMDFile_ = Line("CMDFile");
  CNS1_ = Line("CNS1");
  CNS2_ = Line("CNS2");
  CNS3_ = Line("CNS3");
  PalList_ = new TStorableListEdit;
  PalList_->setObjectName(QStringLiteral("PalList"));
  STList_ = new TStorableListEdit;
  STList_->setObjectName(QStringLiteral("STList"));
  for (QPlainTextEdit* list : {PalList_, STList_}) {
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setMinimumHeight(60);
    list->setMaximumHeight(110);
  }
  IntroDef_ = Line("IntroDef");
  EndDef_ = Line("EndDef");
  auto refused = [this](const QString& character) { RefuseCharacter(character); };
  // Passed as a function, so the code page can be asked for when text is checked: opening another
  // file may have changed it since.
  auto page = [this] { return Shell_->Ws().Definition.CodePage(); };
  for (const TLineField& f : kLineFields)
    (this->*f.edit)->setValidator(new TStorableValidator(page, refused, this));
  MugVer_->setValidator(new TStorableValidator(page, refused, this));
  for (TStorableListEdit* list : {PalList_, STList_}) list->SetRefused(page, refused);

  auto* form = new QFormLayout;
  form->setRowWrapPolicy(QFormLayout::WrapLongRows);
  // The order here is the order on the page. A new one-line field needs a row here to be visible
  // and an entry in kLineFields to be checked, stored and refilled.
  const struct {
    TFieldCaption caption;
    QWidget* field;
  } rows[] = {
      {kCharNameCaption, CharName_},
      {{"zDisplayName", "Display name:"}, DisplayName_},
      {kCharDateCaption, CharDate_},
      {kMugenVersionCaption, MugVer_},
      {kAuthorCaption, AuthorName_},
      {{"zPalOrd", "Default palettes:"}, PalOrd_},
      {{"zSFFName", "Sprite file:"}, SFFFile_},
      {{"zSNDName", "Sound file:"}, SNDFile_},
      {{"zAIRName", "Animation file:"}, AIRFile_},
      {{"zCMDName", "Command file:"}, CMDFile_},
      {{"zCNSName1", "Constants file:"}, CNS1_},
      {{"zCNSName2", "State file:"}, CNS2_},
      {{"zCNSName3", "Common state file:"}, CNS3_},
      {{"zListACT", "Palettes (ACT):"}, PalList_},
      {{"zStates", "States:"}, STList_},
      {{"zIntro", "Intro storyboard:"}, IntroDef_},
      {{"zEnd", "Ending storyboard:"}, EndDef_},
  };
  for (const auto& r : rows) form->addRow(KeyLabel(r.caption.Key, r.caption.Fallback), r.field);
  auto* inner = new QWidget;
  inner->setLayout(form);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(inner);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);

  // Every keystroke is stored in the definition document, which the fields only show.
  auto typed = [this] {
    // ShowFields sets the fields one after another, and each change fires this. Storing then would
    // write a mix of new values from the fields already set and old ones from the rest.
    if (Showing_) return;
    // Keeps the Changed handler below from refilling the fields in the middle of typing. A line
    // break just typed in a list shows why: ListLines drops the blank line, so a refill would take
    // it away again.
    const QScopedValueRollback editing(Editing_, true);
    Shell_->Ws().Definition.EditFields(FieldsShown());
  };
  for (const TLineField& f : kLineFields)
    connect(this->*f.edit, &QLineEdit::textChanged, this, typed);
  connect(MugVer_, &QComboBox::editTextChanged, this, typed);
  for (QPlainTextEdit* list : {PalList_, STList_})
    connect(list, &QPlainTextEdit::textChanged, this, typed);
  connect(&Shell_->Ws().Definition, &TDocument::Changed, this, [this](const TDocChange& change) {
    if (!Editing_ && change.Kind != TChangeKind::FileName) ShowFields();
  });
  // The portrait follows the sprites: another archive, palette or picture shows at once.
  connect(&Shell_->Ws().Sprites, &TDocument::Changed, this, [this](const TDocChange& change) {
    // The design view is left alone while another page is shown; Activated draws the portrait
    // instead.
    if (change.Kind != TChangeKind::Current && change.Kind != TChangeKind::FileName &&
        Shell_->CurrentPage() == TPageButton::Def)
      ShowPortrait();
  });
  ShowFields();
}

void TDefPage::Activated() {
  ShowPortrait();
  ShowCodePage();
}

void TDefPage::ShowCodePage() {
  if (Shell_->CurrentPage() == TPageButton::Def)
    Shell_->SetStatus(1, CodePageName(Shell_->Ws().Definition.CodePage()));
}

void TDefPage::ShowPortrait() {
  // The large portrait (9000,1), else the small one, else nothing: who this character is.
  const TSpriteDocument& sprites = Shell_->Ws().Sprites;
  // Find answers a negative index when the sprite is missing. An archive with 9000,0 but no 9000,1
  // thus shows the small portrait, and one with neither clears the view.
  int at = sprites.Sff.Find(9000, 1);
  if (at < 0) at = sprites.Sff.Find(9000, 0);
  const QImage portrait = at < 0 ? QImage() : sprites.Sff.DisplayImage(at, sprites.CurrentPalette);
  if (portrait.isNull()) {
    Shell_->DesignView()->ClearPicture();
    return;
  }
  const QByteArray& palette = sprites.CurrentPalette;
  // The first three palette bytes are the red, green and blue of colour 0, which is shown as
  // transparent. With fewer than three there is no colour to read, and the view keeps its setting.
  if (palette.size() >= 3)
    Shell_->DesignView()->SetTransparent(
        true, qRgb(static_cast<quint8>(palette[0]), static_cast<quint8>(palette[1]),
                   static_cast<quint8>(palette[2])));
  Shell_->DesignView()->SetPicture(portrait, portrait.width() / 2, portrait.height() / 2);
}

// Read from the document and not from the fields. The two agree, since each keystroke is stored as
// it is typed.
TDefinition TDefPage::Definition() const {
  return Shell_->Ws().Definition.Fields();
}

// Builds a complete definition from the controls, in the code page the document has now. The
// version and the two lists are not in kLineFields and are read on their own, here as in
// ShowFields.
TDefinition TDefPage::FieldsShown() const {
  TDefinition def;
  const TCodePage page = Shell_->Ws().Definition.CodePage();
  for (const TLineField& f : kLineFields) def.*f.value = Bytes((this->*f.edit)->text(), page);
  def.MugenVersion = Bytes(MugVer_->currentText(), page);
  def.Palettes = ListLines(PalList_, page);
  def.ExtraStates = ListLines(STList_, page);
  return def;
}

void TDefPage::SetDefinition(const TDefinition& def, std::optional<TCodePage> page) {
  Shell_->Ws().Definition.SetFields(def, page);
}

void TDefPage::ShowFields() {
  const TDefinition& def = Shell_->Ws().Definition.Fields();
  const TCodePage page = Shell_->Ws().Definition.CodePage();
  const QScopedValueRollback showing(Showing_, true);
  for (const TLineField& f : kLineFields) (this->*f.edit)->setText(Text(def.*f.value, page));
  MugVer_->setEditText(Text(def.MugenVersion, page));
  SetListLines(PalList_, def.Palettes, page);
  SetListLines(STList_, def.ExtraStates, page);
  ShowCodePage();
}

void TDefPage::FillMenu(QMenu* menu) {
  auto add = [this, menu](const char* name, const char* key, const char* caption, auto slot) {
    return MenuItem(menu, this, name, key, caption, slot);
  };
  add("DefNewItem", "zNew", "New", &TDefPage::NewClick);
  PageShortcut(add("DefOpenItem", "zOpen", "Open...", &TDefPage::OpenClick), QKeySequence::Open);
  PageShortcut(add("DefSaveItem", "zSave", "Save", &TDefPage::SaveClick), QKeySequence::Save);
  add("DefSaveAsItem", "zSaveAs", "Save As...", &TDefPage::SaveAsClick);
}

void TDefPage::NewClick() {
  if (!Shell_->ConfirmReplace(TDocKind::Definition)) return;
  TDefinitionDocument& doc = Shell_->Ws().Definition;
  // The new fields and the empty file name form one batch. The empty name unties the definition
  // from the file that was open before.
  const TDocument::TBatch batch(doc);
  doc.SetFields(NewDefinition());
  doc.SetFileName(QString());
}

void TDefPage::OpenClick() {
  if (!Shell_->ConfirmReplace(TDocKind::Definition)) return;
  const QString path =
      AskOpenFileName(Shell_, this, Shell_->Ws().Definition.FileName(),
                      Shell_->Msg()[QStringLiteral("zDEFExt")] + QStringLiteral(" (*.def *.DEF)"));
  if (!path.isEmpty()) OpenFile(path);
}

bool TDefPage::OpenFile(const QString& path) {
  if (Shell_->Ws().BackupOnOpen) BackupFile(path);
  TINIStream ini;
  if (!ini.Load(path)) {
    Shell_->ShowError(ini.LoadError());
    return false;
  }
  Shell_->AddToHistory(path);
  if (DefinitionKindOf(ini) != TDefinitionKind::Character) {
    // Not a character: the page keeps its own definition and file, so its Save never
    // writes character sections into a stage or storyboard.
    Shell_->OpenInNotepad(path);
    // True although the page stayed as it was: the file was opened, only in the notepad.
    return true;
  }
  // The code page is judged from all lines of the file, not just those the page shows.
  SetDefinition(ReadDefinitionAsWritten(ini), DetectCodePage(ini.Lines().join('\n')));
  Shell_->Ws().Definition.SetFileName(path);
  Shell_->ShowPage(TPageButton::Def);
  return true;
}

// Handed to the validators and both lists in the constructor. The tooltip goes just under the
// field of this page that has the focus; with none there is only the note.
void TDefPage::RefuseCharacter(const QString& character) {
  const QString text = QStringLiteral(
                           "\"%1\" cannot be stored in this definition file: it has no bytes "
                           "in its %2 code page.")
                           .arg(character, CodePageName(Shell_->Ws().Definition.CodePage()));
  Shell_->ShowNote(text, 8000);
  if (QWidget* field = focusWidget())
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, field);
}

TSaveSteps TDefPage::SaveSteps() {
  TSaveSteps steps;
  steps.Filter = Shell_->Msg()[QStringLiteral("zDEFExt")] + QStringLiteral(" (*.def)");
  steps.Write = [this](const QString& path) { WriteDefinition(path, Definition()); };
  return steps;
}

bool TDefPage::SaveClick() {
  return SaveDocument(Shell_, this, Shell_->Ws().Definition, SaveSteps());
}

// Saves as SaveClick does, but runs `beforeWrite` with the path first. The definition is read
// after it, so changes it makes to the document are written too, and an exception from it keeps
// the definition from being written.
bool TDefPage::SaveWith(const std::function<void(const QString& path)>& beforeWrite) {
  TSaveSteps steps = SaveSteps();
  steps.Write = [this, beforeWrite](const QString& path) {
    beforeWrite(path);
    WriteDefinition(path, Definition());
  };
  return SaveDocument(Shell_, this, Shell_->Ws().Definition, steps);
}

bool TDefPage::SaveAsClick() {
  return SaveDocumentAs(Shell_, this, Shell_->Ws().Definition, SaveSteps());
}

// Tests the whole text at once and reports the first character the code page cannot hold. Before
// SetRefused has given a code page, Windows-1252 is assumed.
bool TStorableListEdit::Accepts(const QString& text) {
  const QString bad = FirstUnencodable(text, Page_ ? Page_() : TCodePage::Windows1252);
  if (bad.isEmpty()) return true;
  if (Refused_) Refused_(bad);
  return false;
}

// A refused key is not passed on, so nothing is inserted. Ctrl+V is judged again in
// insertFromMimeData, with the pasted text itself.
void TStorableListEdit::keyPressEvent(QKeyEvent* event) {
  if (Accepts(event->text())) QPlainTextEdit::keyPressEvent(event);
}

// Input methods deliver finished text here and not through keyPressEvent, so it needs a check of
// its own.
void TStorableListEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (Accepts(event->commitString())) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  // Keeps whatever is still being composed, without the refused text.
  QInputMethodEvent rest(event->preeditString(), event->attributes());
  QPlainTextEdit::inputMethodEvent(&rest);
}

// One character that cannot be stored refuses the whole paste or drop; no part of it is inserted.
void TStorableListEdit::insertFromMimeData(const QMimeData* source) {
  if (source && Accepts(source->text())) QPlainTextEdit::insertFromMimeData(source);
}
