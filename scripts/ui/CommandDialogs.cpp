/*
 * Draws motion tokens as small pictures and runs two modal dialogs, one composing a command's keys
 * and one editing a "[State -1" entry. Both split the command file's live text into lines, let
 * TComandos or the state entry helpers change them, and write them back as one undo step. The
 * boxes show text decoded from the file's code page and encode it again on saving. The index set
 * at opening picks the block or entry to change, and a negative one adds a new one. The state
 * dialog can open the key dialog, and rescans the commands once that is accepted.
 */
#include "scripts/ui/CommandDialogs.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

#include "app/Helpers.h"
#include "app/Lang.h"
#include "app/Workspace.h"
#include "app/ui/LangBinding.h"
#include "app/ui/Shell.h"
#include "app/ui/StorableText.h"
#include "scripts/CommandMotion.h"
#include "scripts/TextDocument.h"
#include "scripts/ui/TextEditor.h"

namespace {

// Shared by the strips of both dialogs; 34 pixels leave room for the tallest token picture, which
// is 26.
constexpr QSize kStripSize(420, 34);

// The arrow of a direction points this many degrees counter-clockwise from "forward".
int DirectionAngle(const QByteArray& token) {
  // The list runs counter-clockwise in steps of 45 degrees, so the position gives the angle: "U"
  // is at 2 and gives 90, "DF" at 7 gives 315. The token must be one of these eight.
  static const QList<QByteArray> order{"F", "UF", "U", "UB", "B", "DB", "D", "DF"};
  return 45 * static_cast<int>(order.indexOf(token));
}

// The two letters in a column of the pad share a color: a and x blue, b and y red, c and z green.
// Any other letter is purple.
QColor ButtonColor(char button) {
  switch (button) {
    case 'a':
    case 'x':
      return QColor(40, 90, 190);
    case 'b':
    case 'y':
      return QColor(190, 50, 40);
    case 'c':
    case 'z':
      return QColor(40, 150, 60);
    default:
      return QColor(120, 80, 150);
  }
}

// Leaves the painter moved and turned, so nothing else can be drawn with it in picture coordinates
// afterwards.
void DrawDirection(QPainter& p, QSize size, const QByteArray& token) {
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(QColor(245, 245, 240));
  // The half pixel offset centers the one pixel pen on the outer pixels, so the outline is sharp
  // and stays inside the picture.
  p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
  p.translate(size.width() / 2.0, size.height() / 2.0);
  // Qt turns clockwise for positive angles because y grows downwards, hence the minus: "UF" has
  // angle 45, is rotated by -45 and points up and to the right.
  p.rotate(-DirectionAngle(token));
  // Pointing forward (to the right); the rotation turns it.
  QPainterPath arrow;
  arrow.moveTo(9, 0);
  arrow.lineTo(1, -7);
  arrow.lineTo(1, -3);
  arrow.lineTo(-8, -3);
  arrow.lineTo(-8, 3);
  arrow.lineTo(1, 3);
  arrow.lineTo(1, 7);
  arrow.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 30, 30));
  p.drawPath(arrow);
}

void DrawButton(QPainter& p, QSize size, char button) {
  p.setPen(QPen(QColor(30, 30, 30), 1));
  p.setBrush(ButtonColor(button));
  p.drawEllipse(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
  QFont font(QStringLiteral("Arial"));
  // The letter is sized from the picture, 16 pixels in a 24 pixel circle, which leaves a margin
  // for the outline.
  font.setPixelSize(size.height() - 8);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(QPoint(0, -1), size), Qt::AlignCenter, QString(QLatin1Char(button)));
}

// Digits and signs have no background of their own, so the strip or key behind them shows through.
// At 24 pixels of height the character is 20 pixels tall.
void DrawSign(QPainter& p, QSize size, char sign) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(size.height() - 4);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(20, 20, 20));
  p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QString(QLatin1Char(sign)));
}

// A script editor for a memo of the state dialog, in the dialog's monospaced font.
QsciScintilla* Memo(TShell* shell, QWidget* parent, const char* name, TTextBuffer** text,
                    bool readOnly) {
  const TShell::TScriptEditor editor = shell->NewScriptEditor(parent);
  editor.Widget->setObjectName(QString::fromLatin1(name));
  *text = editor.Text;
  auto* sci = qobject_cast<QsciScintilla*>(editor.Widget);
  // The text buffer has been handed out by now, so the caller has it even when the widget is no
  // Scintilla editor and null is returned.
  if (!sci) return nullptr;
  // A refused character is told as the script pages tell it: beside the caret and in the
  // status bar.
  if (auto* mugen = qobject_cast<TMugenEditor*>(sci))
    QObject::connect(mugen, &TMugenEditor::Refused, parent, [shell, mugen](const QString& c) {
      shell->ShowNote(RefusedCharacterText(c, mugen->CodePage()), 8000);
    });
  // The highlighter sizes its fonts in points: 13 pixels at the screen's resolution.
  QFont font(QStringLiteral("Courier New"));
  // At 96 dots per inch this gives 13 * 72 / 96 = 9.75 points, so the fractional setter is needed.
  // The lower limit of 1 keeps a screen that reports no resolution from dividing by zero.
  font.setPointSizeF(13 * 72.0 / std::max(1, sci->logicalDpiY()));
  // Style -1 stands for all styles of the lexer; the widget's own font would not reach text that
  // the lexer colors.
  if (sci->lexer()) sci->lexer()->setFont(font, -1);
  sci->setReadOnly(readOnly);
  return sci;
}

// The command file's texts show and take characters in its code page.
TCodePage CommandsCodePage(TShell* shell) {
  return shell->Ws().Commands.CodePage();
}

QString Shown(TShell* shell, const QByteArray& bytes) {
  return DecodeText(bytes, CommandsCodePage(shell));
}

// The boxes refuse what the code page cannot hold (see Storable), so nothing is left out.
QByteArray Stored(TShell* shell, const QString& text) {
  // Text that cannot be encoded as a whole becomes empty bytes, so a box whose text ends up in the
  // file needs the validator from Storable.
  return EncodeText(text, CommandsCodePage(shell)).value_or(QByteArray());
}

// A box that refuses characters the command file's code page cannot hold, and says why as
// the script editor does: beside the box and in the status bar, where it stays a while.
void Storable(TShell* shell, QLineEdit* box) {
  // The box owns the validator as its parent. The code page is asked for at each check instead of
  // being captured once, so the same box follows the file that is open at that moment.
  box->setValidator(new TStorableValidator(
      [shell] { return CommandsCodePage(shell); },
      [shell, box](const QString& character) {
        const QString text = RefusedCharacterText(character, CommandsCodePage(shell));
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), text, box);
        shell->ShowNote(text, 8000);
      },
      box));
}

// Read-only memos are filled by the dialog alone.
void SetMemo(TShell* shell, TTextBuffer* text, const QList<QByteArray>& lines) {
  // A read-only Scintilla editor ignores changes made by code as well as typing, so the lock is
  // lifted for the write and restored only where it was set before.
  auto* sci = dynamic_cast<QsciScintilla*>(text);
  const bool readOnly = sci && sci->isReadOnly();
  if (readOnly) sci->setReadOnly(false);
  // Line ends are put between the lines only, so the last one gets none and an empty list empties
  // the memo.
  text->SetBytesIn(lines.join("\r\n"), CommandsCodePage(shell));
  if (readOnly) sci->setReadOnly(true);
}

QPushButton* Button(const char* name, const char* key, const char* caption) {
  return Named(new QPushButton(QString::fromLatin1(caption)), name, key);
}

// This is the live buffer of the workspace, not a copy. The dialogs fetch it at each use, so they
// work on the text as it stands then.
TTextBuffer& CommandText(TShell* shell) {
  return shell->Ws().Commands.Buffer();
}

// Puts the lines into the CMD text; in the editor the whole write is one step to undo.
void WriteCommandText(TShell* shell, const QList<QByteArray>& lines) {
  TTextBuffer& text = CommandText(shell);
  // The buffer need not be an editor; without one there is no undo history to group and the lines
  // are simply replaced.
  auto* editor = dynamic_cast<QsciScintilla*>(&text);
  if (editor) editor->beginUndoAction();
  ReplaceChangedLines(text, lines);
  if (editor) editor->endUndoAction();
}

// Copies only the family, so the dialog keeps its own font size. Without a main window the font
// stays as it is.
void TakeFontName(QWidget* dialog, TShell* shell) {
  QFont font = dialog->font();
  if (shell->Window()) font.setFamily(shell->Window()->font().family());
  dialog->setFont(font);
}

}  // namespace

// ---------------------------------------------------------------- pictures

const QList<QSize>& TokenPictureSizes() {
  // Directions, buttons, and the narrow digits and signs.
  static const QList<QSize> sizes{{26, 26}, {24, 24}, {14, 24}, {14, 24}};
  // TokenPicture indexes this list with the numeric value of TTokenClass, so its order has to
  // follow that enumeration.
  return sizes;
}

// The class of the token decides both the size and the drawing. Buttons, digits and signs are
// drawn from their first character alone, and an empty token is treated as a blank.
QPixmap TokenPicture(const QByteArray& token) {
  const TTokenClass kind = TokenClass(token);
  const QSize size = TokenPictureSizes()[static_cast<int>(kind)];
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const char first = token.isEmpty() ? ' ' : token[0];
  switch (kind) {
    case TTokenClass::Direction:
      DrawDirection(p, size, token);
      break;
    case TTokenClass::Button:
      DrawButton(p, size, first);
      break;
    case TTokenClass::Digit:
    case TTokenClass::Modifier:
      DrawSign(p, size, first);
      break;
  }
  return picture;
}

// The layout gets the same size list that TokenPicture draws with, so the places computed for the
// tokens match their pictures. No tokens give a plain background.
QImage MotionStrip(const QList<QByteArray>& tokens, QSize size) {
  QImage strip(size, QImage::Format_RGB32);
  strip.fill(QColor(214, 211, 206));
  QPainter p(&strip);
  for (const TTokenPlace& place : StripLayout(tokens, TokenPictureSizes(), size.height()))
    p.drawPixmap(place.X, place.Y, TokenPicture(place.Token));
  return strip;
}

// ---------------------------------------------------------------- command dialog

TCmdKeyForm::TCmdKeyForm(TShell* shell, QWidget* parent) : QDialog(parent), Shell_(shell) {
  setObjectName(QStringLiteral("CMDKeyForm"));
  BindText(this, "zInsertCmd");
  setWindowTitle(QStringLiteral("Inserir comando"));
  setModal(true);

  // Most widgets are made without a parent; the layouts below make them children of the dialog,
  // which then owns them.
  Picture_ = new QLabel;
  Picture_->setObjectName(QStringLiteral("CmdPicture"));
  Picture_->setFixedSize(kStripSize);
  Name_ = new QLineEdit;
  Name_->setObjectName(QStringLiteral("cEName"));
  Storable(shell, Name_);
  Time_ = new QLineEdit;
  Time_->setObjectName(QStringLiteral("Time"));
  Storable(shell, Time_);

  auto* keypad = Named(new QGroupBox(QStringLiteral("Teclado:")), "Keypad", "zKeyboard");
  auto* grid = new QGridLayout(keypad);
  grid->setSpacing(2);
  for (qsizetype row = 0; row < KeypadRows().size(); ++row) {
    const QList<QByteArray>& keys = KeypadRows()[row];
    for (qsizetype col = 0; col < keys.size(); ++col) {
      const QByteArray token = keys[col];
      auto* key = new QToolButton;
      key->setObjectName(QStringLiteral("Key") + QString::fromLatin1(token));
      key->setText(QString::fromLatin1(token));
      key->setToolTip(QString::fromLatin1(token));
      key->setIcon(QIcon(TokenPicture(token)));
      key->setIconSize(TokenPicture(token).size());
      key->setFixedSize(34, 32);
      // Each key captures its own copy of the token, since the loop variable is gone by the time
      // the key is clicked.
      connect(key, &QToolButton::clicked, this, [this, token] { AddToken(token); });
      grid->addWidget(key, static_cast<int>(row), static_cast<int>(col));
    }
  }

  QPushButton* clear = Button("ClearKeys", "zClear", "Limpar");
  QPushButton* remove = Button("DelChar", "zDelChar", "Remover caractere");
  QPushButton* cancel = Button("CancelKeys", "zCancel", "Cancelar");
  QPushButton* add = Button("AddKeys", "zAddUpd", "Adicionar / Atualizar");
  connect(clear, &QPushButton::clicked, this, &TCmdKeyForm::ClearTokens);
  connect(remove, &QPushButton::clicked, this, &TCmdKeyForm::RemoveLastToken);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(add, &QPushButton::clicked, this, &TCmdKeyForm::AddOrUpdate);

  auto* fields = new QFormLayout;
  fields->addRow(KeyLabel("zGolpeName", "Nome do golpe"), Name_);
  fields->addRow(KeyLabel("zTime", "Tempo"), Time_);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {clear, remove, cancel, add}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KeyLabel("zCmd", "Comando"));
  layout->addWidget(Picture_);
  layout->addLayout(fields);
  layout->addWidget(keypad);
  layout->addLayout(buttons);

  TakeFontName(this, shell);
  // Comes after the layouts are filled, when the labels, boxes and buttons all belong to the
  // dialog and can be reached from it.
  ApplyLanguageTo(this, TzLang(shell->Ws().LanguageFile));
  Redraw();
}

void TCmdKeyForm::StartNew() {
  // The time box holds the whole line, not just the number, so the default is written out as "time
  // = 15". Index -1 makes AddOrUpdate insert a new block.
  StartEdit({}, {}, "time = 15", -1);
}

void TCmdKeyForm::StartEdit(const QByteArray& name, const QByteArray& motion,
                            const QByteArray& timeLine, int index) {
  // The keypad works on this token list; the motion as written is kept apart, because splitting it
  // can lose what has no key.
  Tokens_ = SplitMotion(motion);
  Redraw();
  Name_->setText(Shown(Shell_, name));
  Time_->setText(Shown(Shell_, timeLine));
  Index_ = index;
  OpenedName_ = name;
  // Composed from the tokens and not taken from the file, so that the later comparison sees
  // changed keys and not a difference in spacing or notation.
  OpenedMotion_ = ComposeMotion(Tokens_);
  OpenedMotionText_ = TrimText(motion);
  OpenedTime_ = timeLine;
  // Returns at once although the dialog is modal; the outcome arrives later through AddOrUpdate or
  // a cancel.
  show();
  raise();
}

void TCmdKeyForm::AddToken(const QByteArray& token) {
  Tokens_.append(token);
  Redraw();
}

void TCmdKeyForm::ClearTokens() {
  Tokens_.clear();
  Redraw();
}

void TCmdKeyForm::RemoveLastToken() {
  // The check matters because removeLast requires a list that is not empty.
  if (!Tokens_.isEmpty()) Tokens_.removeLast();
  Redraw();
}

void TCmdKeyForm::AddOrUpdate() {
  const QByteArray name = Stored(Shell_, Name_->text());
  const QByteArray timeLine = Stored(Shell_, Time_->text());
  // A new command never counts as unchanged, so it is written even when its keys are left empty.
  const bool sameKeys = Index_ >= 0 && ComposeMotion(Tokens_) == OpenedMotion_;
  // With nothing changed the dialog closes without touching the text, which leaves no step in the
  // undo history.
  if (sameKeys && name == OpenedName_ && timeLine == OpenedTime_) {
    accept();
    return;
  }
  // Keys left as they were keep the motion as the file writes it, with what the keypad
  // cannot show (a ">", say): only the lines of the values that changed are written.
  const QByteArray motion = sameKeys ? OpenedMotionText_ : ComposeMotion(Tokens_);
  // The text is read again here instead of being kept from the opening. The index still has to
  // mean the same block, counted from 0 among the "[command" lines.
  QList<QByteArray> lines = SplitLines(CommandText(Shell_).Bytes());
  TComandos::WriteCommand(lines, name, motion, timeLine, Index_);
  WriteCommandText(Shell_, lines);
  // Has to follow the write: the state dialog rescans the commands on the accepted signal and
  // would otherwise list the old ones.
  accept();
}

// Accepting and cancelling both end here, so the index is cleared either way. The base call comes
// first and emits accepted or rejected while the index is still set.
void TCmdKeyForm::done(int result) {
  QDialog::done(result);
  // The next opening says which command it edits.
  Index_ = -1;
}

void TCmdKeyForm::Redraw() {
  Picture_->setPixmap(QPixmap::fromImage(MotionStrip(Tokens_, Picture_->size())));
}

// ---------------------------------------------------------------- state dialog

TCmdEditForm::TCmdEditForm(TShell* shell, TCmdKeyForm* keyForm, QWidget* parent)
    : QDialog(parent), Shell_(shell), KeyForm_(keyForm) {
  setObjectName(QStringLiteral("CMDEditForm"));
  BindText(this, "zCMDEditSt");
  setWindowTitle(QStringLiteral("Editor de CMD (States)"));
  setModal(true);

  auto edit = [](const char* name) {
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    return box;
  };
  MoveName_ = edit("GolpeName");
  Label_ = edit("StateName");
  Value_ = edit("StateValue");
  ComboTrigger_ = edit("cTrigg");
  for (QLineEdit* box : {MoveName_, Label_, Value_, ComboTrigger_}) Storable(shell, box);
  // Set before the signals are connected further down, so it does not start a rebuild of the combo
  // lines while their memo does not exist yet.
  ComboTrigger_->setText(QStringLiteral("movecontact"));
  Type_ = new QComboBox;
  Type_->setObjectName(QStringLiteral("StateType"));
  Type_->setEditable(true);
  // The line edit exists only once the drop-down is editable, so this has to come after
  // setEditable.
  Storable(shell, Type_->lineEdit());
  Type_->addItems(StateControllerTypes());
  Type_->setCurrentText(QStringLiteral("ChangeState"));

  // The three memos must exist before the connections below, because RebuildPreview and
  // RebuildCombos write to them and read from them. Only the triggers can be typed in; the other
  // two show generated lines.
  QsciScintilla* triggers = Memo(shell, this, "SynMemo1", &Triggers_, false);
  QsciScintilla* preview = Memo(shell, this, "SynMemo2", &Preview_, true);
  QsciScintilla* combos = Memo(shell, this, "SynMemo3", &ComboLines_, true);

  Combos_ = new QTreeWidget;
  Combos_->setObjectName(QStringLiteral("Combos"));
  // The first column holds the label with its check box, the second the state value that
  // RebuildCombos reads back.
  Combos_->setColumnCount(2);
  Combos_->setHeaderHidden(true);
  Combos_->setRootIsDecorated(false);
  Combos_->setColumnWidth(0, 180);
  CommandBox_ = new QComboBox;
  CommandBox_->setObjectName(QStringLiteral("CommBox"));
  Picture_ = new QLabel;
  Picture_->setObjectName(QStringLiteral("StatePicture"));
  Picture_->setFixedSize(kStripSize);
  auto* editCommand = new QToolButton;
  editCommand->setObjectName(QStringLiteral("EditCmd"));
  editCommand->setText(QStringLiteral("..."));
  BindHint(editCommand, {QStringLiteral("zEditarCmd")});

  WithHead_ = Named(new QCheckBox(QStringLiteral("Inserir automaticamente no início do state")),
                    "sCheckBox1", "zAutoInsSt");
  WithHead_->setChecked(true);
  WithCombos_ = Named(new QCheckBox(QStringLiteral("Inserir combos automaticamente")), "sCheckBox2",
                      "zAutoInsCombo");

  QPushButton* add = Button("AddState", "zAddUpd", "Adicionar / Atualizar");
  QPushButton* clear = Button("ClearState", "zClear", "Limpar");
  QPushButton* cancel = Button("CancelState", "zCancel", "Cancelar");
  connect(add, &QPushButton::clicked, this, &TCmdEditForm::AddOrUpdate);
  connect(clear, &QPushButton::clicked, this, &TCmdEditForm::Clear);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(editCommand, &QToolButton::clicked, this, &TCmdEditForm::EditCommand);

  // These boxes and the type make up the head of the entry, so each change to them renews the
  // preview.
  for (QLineEdit* box : {MoveName_, Label_, Value_})
    connect(box, &QLineEdit::textChanged, this, &TCmdEditForm::RebuildPreview);
  connect(Type_, &QComboBox::currentTextChanged, this, &TCmdEditForm::RebuildPreview);
  connect(Combos_, &QTreeWidget::itemChanged, this, &TCmdEditForm::RebuildCombos);
  connect(ComboTrigger_, &QLineEdit::textChanged, this, &TCmdEditForm::RebuildCombos);
  connect(CommandBox_, &QComboBox::currentIndexChanged, this, &TCmdEditForm::CommandChosen);
  // A command written from here shows in the drop-down at once.
  connect(keyForm, &QDialog::accepted, this, [this] {
    // The key dialog can also be accepted while this one is closed; then nothing is read, since
    // Open scans the commands anyway.
    if (isVisible()) ReadCommands();
  });

  auto* fields = new QFormLayout;
  fields->addRow(KeyLabel("zGolpeName", "Nome do golpe"), MoveName_);
  fields->addRow(KeyLabel("zStateName", "Nome do state"), Label_);
  fields->addRow(KeyLabel("zStateType", "Tipo"), Type_);
  fields->addRow(KeyLabel("zValue", "Valor", ":"), Value_);
  auto* commandRow = new QHBoxLayout;
  commandRow->addWidget(CommandBox_, 1);
  commandRow->addWidget(editCommand);

  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addWidget(KeyLabel("zCommands", "Comandos", ":"));
  left->addLayout(commandRow);
  left->addWidget(Picture_);
  left->addWidget(KeyLabel("zTriggerState", "Triggers"));
  left->addWidget(triggers, 1);
  left->addWidget(WithHead_);
  left->addWidget(preview, 1);

  auto* comboTrigger = new QHBoxLayout;
  comboTrigger->addWidget(KeyLabel("zComboTrigg", "Trigger do combo"));
  comboTrigger->addWidget(ComboTrigger_, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(KeyLabel("zCombo", "Combos"));
  right->addWidget(Combos_, 2);
  right->addLayout(comboTrigger);
  right->addWidget(WithCombos_);
  right->addWidget(combos, 1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 3);
  columns->addLayout(right, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* button : {clear, cancel, add}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);
  resize(820, 600);

  for (QsciScintilla* memo : {triggers, preview, combos})
    if (memo) memo->setMinimumHeight(70);
  TakeFontName(this, shell);
  ApplyLanguageTo(this, TzLang(shell->Ws().LanguageFile));
  RebuildPreview();
  RedrawPicture();
}

// The row is the 0-based number of the entry to edit, and a negative one starts a new entry. The
// drop-down is filled before the entry is loaded, because LoadEntry looks for the entry's command
// in it.
void TCmdEditForm::Open(int row) {
  // Setting a box to the text it already holds emits no signal, so the preview is rebuilt here in
  // any case, with the code page of the file now open.
  RebuildPreview();
  ReadCommands();
  const QByteArray text = CommandText(Shell_).Bytes();
  Commands_.ScanStates(text);
  {
    // Setting flags and check states emits itemChanged, which would rebuild the combo lines for
    // every item added; one call after the block replaces them.
    const QSignalBlocker quiet(Combos_);
    Combos_->clear();
    // Each listed entry adds one label and at least one value, so equal counts mean exactly one
    // value each. Three labels with four values could not be paired, and the list stays empty.
    if (Commands_.StateLabels.size() == Commands_.StateValues.size()) {
      for (qsizetype i = 0; i < Commands_.StateLabels.size(); ++i) {
        auto* item = new QTreeWidgetItem(Combos_, {Shown(Shell_, Commands_.StateLabels[i]),
                                                   Shown(Shell_, Commands_.StateValues[i])});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
      }
    }
  }
  RebuildCombos();
  if (row >= 0)
    LoadEntry(row);
  else
    Clear();
  show();
  raise();
}

// Scanning the commands leaves the state lists of Commands_ alone, so this can run again after a
// command was edited. The selection goes back to the first item.
void TCmdEditForm::ReadCommands() {
  Commands_.ScanCommands(CommandText(Shell_).Bytes());
  const QString size = TzLang(Shell_->Ws().LanguageFile).Text(QStringLiteral("zSizeComm"));
  {
    // Clearing and filling would report index changes for a half built list; the picture is
    // updated once by the direct call below.
    const QSignalBlocker quiet(CommandBox_);
    CommandBox_->clear();
    CommandBox_->addItems(CommandItems(Commands_, size, CommandsCodePage(Shell_)));
    if (CommandBox_->count() > 0) CommandBox_->setCurrentIndex(0);
  }
  CommandChosen(CommandBox_->currentIndex());
}

void TCmdEditForm::LoadEntry(int k) {
  const TStateEntry entry = LoadStateEntry(SplitLines(CommandText(Shell_).Bytes()), k);
  // Decides that the next save replaces this entry. The boxes set below renew the preview through
  // their signals.
  Index_ = k;
  MoveName_->setText(Shown(Shell_, entry.MoveName));
  Label_->setText(Shown(Shell_, entry.Label));
  Type_->setCurrentText(Shown(Shell_, entry.Type));
  Value_->setText(Shown(Shell_, entry.Value));
  SetMemo(Shell_, Triggers_, entry.Triggers);
  // Has to follow the triggers, because the combo lines are built from the text in that memo.
  RebuildCombos();
  // An entry that names no command leaves the drop-down on its present item.
  if (entry.CommandName.isEmpty()) return;
  const QString wanted = Shown(Shell_, entry.CommandName);
  for (int i = 0; i < CommandBox_->count(); ++i) {
    // The item text holds more than the name, so the name is taken out before comparing. With
    // duplicate names the first one is chosen, and a name not in the list changes nothing.
    if (CommandItemName(CommandBox_->itemText(i)) != wanted) continue;
    CommandBox_->setCurrentIndex(i);
    break;
  }
}

void TCmdEditForm::Clear() {
  const TStateEntry entry = ClearedStateEntry();
  // After this a save adds a new entry, even if the dialog was opened on an existing one. The
  // ticks in the combo list and the chosen command stay as they are.
  Index_ = -1;
  MoveName_->clear();
  Label_->clear();
  Value_->clear();
  Type_->setCurrentText(QString::fromLatin1(entry.Type));
  SetMemo(Shell_, Triggers_, entry.Triggers);
  RebuildCombos();
}

// Joins the head, the triggers and the ticked combo lines, in that order, into the new entry. A
// new entry without the head option starts directly with its triggers.
void TCmdEditForm::AddOrUpdate() {
  QList<QByteArray> lines = SplitLines(CommandText(Shell_).Bytes());
  QList<QByteArray> entry;
  if (WithHead_->isChecked())
    entry += SplitLines(Preview_->Bytes());
  else if (Index_ >= 0)
    // Not writing the head of an entry leaves the head it has.
    entry += EntryHeadAsWritten(lines, Index_);
  entry += SplitLines(Triggers_->Bytes());
  if (WithCombos_->isChecked()) entry += SplitLines(ComboLines_->Bytes());
  // An existing entry is first offered to UpdateStateEntry. Only when that returns false, or for a
  // new entry, does WriteState place the lines: index 2 replaces the third "[State -1" entry, -1
  // inserts below the "[statedef" line.
  if (Index_ < 0 || !UpdateStateEntry(lines, Index_, entry))
    TComandos::WriteState(lines, entry, Index_);
  WriteCommandText(Shell_, lines);
  // Sent after the text was replaced, so a receiver that reads the buffer finds the new entry in
  // it.
  emit Written();
  accept();
}

void TCmdEditForm::EditCommand() {
  // The position in the drop-down serves as index into the lists and as the number of the block to
  // write, which agrees when each block has one name and one motion line.
  const int item = CommandBox_->currentIndex();
  if (item < 0 || item >= Commands_.Names.size()) return;
  // The check above covers the names only; value() gives empty bytes where there are fewer motions
  // or times than names.
  KeyForm_->StartEdit(Commands_.Names[item], Commands_.Commands.value(item),
                      Commands_.Times.value(item), item);
}

void TCmdEditForm::CommandChosen(int item) {
  // An empty drop-down reports -1, and there may be fewer motions than items; both give an empty
  // strip.
  Tokens_ = item >= 0 && item < Commands_.Commands.size() ? SplitMotion(Commands_.Commands[item])
                                                          : QList<QByteArray>();
  RedrawPicture();
}

void TCmdEditForm::RebuildPreview() {
  // Only the four fields of the head are filled in, since the triggers have a memo of their own
  // and are added on saving.
  TStateEntry entry;
  entry.MoveName = Stored(Shell_, MoveName_->text());
  entry.Label = Stored(Shell_, Label_->text());
  entry.Type = Stored(Shell_, Type_->currentText());
  entry.Value = Stored(Shell_, Value_->text());
  SetMemo(Shell_, Preview_, EntryHeadLines(entry));
}

void TCmdEditForm::RebuildCombos() {
  QList<QByteArray> values;
  for (int i = 0; i < Combos_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = Combos_->topLevelItem(i);
    // Values are collected from top to bottom, so ticking 200 and 210 passes them on in list
    // order. The shown text is encoded back to the file's bytes.
    if (item->checkState(0) == Qt::Checked) values.append(Stored(Shell_, item->text(1)));
  }
  // With nothing ticked the memo is emptied, so the combo option then has no trigger lines to add.
  SetMemo(Shell_, ComboLines_,
          values.isEmpty() ? QList<QByteArray>()
                           : ComboTriggerLines(SplitLines(Triggers_->Bytes()), values,
                                               Stored(Shell_, ComboTrigger_->text())));
}

void TCmdEditForm::RedrawPicture() {
  // The strip is drawn at the fixed size of the label, so the pixmap fills it without scaling.
  Picture_->setPixmap(QPixmap::fromImage(MotionStrip(Tokens_, Picture_->size())));
}
