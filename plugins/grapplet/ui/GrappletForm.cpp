/*
 * Runs the window in which a throw is put together: it fills its lists from the program, previews
 * both fighters and rewrites the script text as choices change. Binds_ holds one placement per
 * element of the opponent's animation; the spinners edit one entry at a time, and dragging the
 * opponent goes through the spinners too. Handlers end in Generate, which stays idle until Show
 * has set Ready_ and while Sliding_ is set. RunGrapplet links the host first, then translates,
 * fills and runs the window, and Insert sends the editor's text to the program.
 */
#include "plugins/grapplet/ui/GrappletForm.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Config.h"
#include "app/IniFile.h"
#include "app/Lang.h"
#include "app/Platform.h"
#include "app/ui/ScriptHighlighting.h"
#include "app/ui/ToolWindow.h"
#include "plugins/common/HostClient.h"
#include "plugins/grapplet/Grapplet.h"
#include "plugins/grapplet/ui/ThrowStage.h"
#include "scripts/MugenTokens.h"

namespace {

constexpr quint8 kFrameCountField = 3;
constexpr quint8 kScriptEditor = 1;
// Also bounds dragging: a bind position beyond 9999 either way is clamped by the spinner before it
// is stored.
constexpr int kSpinLimit = 9999;

QComboBox* List(const char* name, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  // Reserves room for six characters, since the list is still empty when the window is laid out.
  list->setMinimumContentsLength(6);
  return list;
}

QSpinBox* Spinner(const char* name, QWidget* parent) {
  auto* spinner = new QSpinBox(parent);
  spinner->setObjectName(QString::fromLatin1(name));
  spinner->setRange(-kSpinLimit, kSpinLimit);
  return spinner;
}

QLineEdit* Field(const char* name, const QString& text, QWidget* parent) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

// Selects the entry reading exactly `text`, else the first.
void SelectOrFirst(QComboBox* list, const QString& text) {
  // An exact match is asked for so that "800" does not pick an entry such as "8000". An empty list
  // ends up with no selection, index -1.
  const int found = list->findText(text, Qt::MatchExactly);
  list->setCurrentIndex(found >= 0 ? found : (list->count() > 0 ? 0 : -1));
}

}  // namespace

TForm1::TForm1(const QString& programFolder, QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Grapplet"));

  // ---- the grab
  StartBox_ = new QGroupBox(QStringLiteral("Grab"), this);
  StartBox_->setObjectName(QStringLiteral("StartBox"));
  P1SDef_ = Field("p1SDef", QStringLiteral("800"), StartBox_);
  P1Anim_ = List("p1Anim", StartBox_);
  AnimLabel_ = new QLabel(QStringLiteral("Animation"), StartBox_);
  auto* start = new QFormLayout(StartBox_);
  start->addRow(QStringLiteral("Statedef"), P1SDef_);
  start->addRow(AnimLabel_, P1Anim_);

  // ---- the throw, element by element
  ThrowBox_ = new QGroupBox(QStringLiteral("Throw"), this);
  ThrowBox_->setObjectName(QStringLiteral("ThrowBox"));
  AttackerLabel_ = new QLabel(QStringLiteral("Throw animation (attacker)"), ThrowBox_);
  P1AAnim_ = List("p1AAnim", ThrowBox_);
  P1aFrame_ = List("p1aFrame", ThrowBox_);
  OpponentLabel_ = new QLabel(QStringLiteral("Thrown animation (opponent)"), ThrowBox_);
  P2aAnim_ = List("p2aAnim", ThrowBox_);
  P2aFrame_ = List("p2aFrame", ThrowBox_);
  TBX_ = Spinner("TBX", ThrowBox_);
  TBY_ = Spinner("TBY", ThrowBox_);
  P1SprPrior_ = Spinner("p1SprPrior", ThrowBox_);
  auto* attacker = new QHBoxLayout;
  attacker->addWidget(P1AAnim_, 1);
  attacker->addWidget(new QLabel(QStringLiteral("Elem"), ThrowBox_));
  attacker->addWidget(P1aFrame_);
  auto* opponent = new QHBoxLayout;
  opponent->addWidget(P2aAnim_, 1);
  opponent->addWidget(new QLabel(QStringLiteral("Elem"), ThrowBox_));
  opponent->addWidget(P2aFrame_);
  auto* bind = new QHBoxLayout;
  bind->addWidget(new QLabel(QStringLiteral("X"), ThrowBox_));
  bind->addWidget(TBX_);
  bind->addWidget(new QLabel(QStringLiteral("Y"), ThrowBox_));
  bind->addWidget(TBY_);
  auto* priority = new QHBoxLayout;
  priority->addWidget(new QLabel(QStringLiteral("SprPriority"), ThrowBox_));
  priority->addWidget(P1SprPrior_);
  priority->addStretch(1);
  auto* throwing = new QVBoxLayout(ThrowBox_);
  throwing->addWidget(AttackerLabel_);
  throwing->addLayout(attacker);
  throwing->addWidget(OpponentLabel_);
  throwing->addLayout(opponent);
  throwing->addWidget(new QLabel(QStringLiteral("TargetBind pos"), ThrowBox_));
  throwing->addLayout(bind);
  throwing->addLayout(priority);

  // ---- the release
  EndBox_ = new QGroupBox(QStringLiteral("Release"), this);
  EndBox_->setObjectName(QStringLiteral("EndBox"));
  VSX_ = Field("VSX", QStringLiteral("0"), EndBox_);
  VSY_ = Field("VSY", QStringLiteral("0"), EndBox_);
  auto* release = new QHBoxLayout(EndBox_);
  release->addWidget(new QLabel(QStringLiteral("velset"), EndBox_));
  release->addWidget(VSX_);
  release->addWidget(VSY_);

  Insert_ = new QPushButton(QStringLiteral("Insert"), this);
  Insert_->setObjectName(QStringLiteral("Insert"));
  // Push buttons in a dialog are auto-default, so without this Enter in one of the text fields
  // would press Insert and close the window.
  Insert_->setAutoDefault(false);

  auto* controls = new QVBoxLayout;
  controls->addWidget(StartBox_);
  controls->addWidget(ThrowBox_);
  controls->addWidget(EndBox_);
  controls->addStretch(1);
  controls->addWidget(Insert_);

  // ---- the preview and the text
  Stage_ = new TThrowStage(this);
  Stage_->setObjectName(QStringLiteral("Stage"));
  PlayAnim_ = new QSlider(Qt::Horizontal, this);
  PlayAnim_->setObjectName(QStringLiteral("PlayAnim"));
  // There is nothing to slide over yet; ShowOpponent sets the maximum once the opponent's elements
  // are known.
  PlayAnim_->setRange(0, 0);
  auto* preview = new QVBoxLayout;
  preview->addWidget(Stage_, 1);
  preview->addWidget(PlayAnim_);

  Editor_ = new QsciScintilla(this);
  Editor_->setObjectName(QStringLiteral("Editor"));
  Editor_->setUtf8(false);
  // Lines typed by hand then end in CR LF like the generated ones.
  Editor_->setEolMode(QsciScintilla::EolWindows);
  Editor_->setMarginLineNumbers(0, true);
  Editor_->setMarginWidth(0, QStringLiteral("0000"));
  // The highlighter takes its words from the program folder but its settings from Config.mvc in
  // the user folder, which can be a different place.
  Editor_->setLexer(NewScriptHighlighter(
      LoadMugenWords(programFolder),
      ReadConfig(TIniFile(UserDirFor(programFolder, QProcessEnvironment::systemEnvironment()) +
                          "/Config.mvc")),
      palette(), Editor_));
  Editor_->setMinimumWidth(360);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(controls);
  layout->addLayout(preview, 1);
  layout->addWidget(Editor_, 1);
  resize(1180, 600);

  // The two animation lists of the throw refill their element lists before redrawing, while the
  // grab animation appears in the text alone and goes straight to Generate.
  connect(P1Anim_, &QComboBox::currentIndexChanged, this, &TForm1::Generate);
  connect(P1AAnim_, &QComboBox::currentIndexChanged, this, &TForm1::AttackerAnimChanged);
  connect(P1aFrame_, &QComboBox::currentIndexChanged, this, &TForm1::ShowAttacker);
  connect(P2aAnim_, &QComboBox::currentIndexChanged, this, &TForm1::OpponentAnimChanged);
  connect(P2aFrame_, &QComboBox::currentIndexChanged, this, &TForm1::ShowOpponent);
  for (QSpinBox* spinner : {TBX_, TBY_, P1SprPrior_})
    connect(spinner, &QSpinBox::valueChanged, this, &TForm1::BindSpinnerChanged);
  // editingFinished comes on Enter or when the field loses focus, so a half-typed state number is
  // not checked and brings no warning.
  for (QLineEdit* field : {P1SDef_, VSX_, VSY_})
    connect(field, &QLineEdit::editingFinished, this, &TForm1::Generate);
  connect(PlayAnim_, &QSlider::valueChanged, this, &TForm1::SliderMoved);
  connect(Stage_, &TThrowStage::OpponentReleased, this, &TForm1::OpponentDropped);
  // The bind position is unchanged by this drag; the opponent is placed again from the stage's
  // current cross so that it keeps its distance.
  connect(Stage_, &TThrowStage::AttackerReleased, this, [this] {
    PlaceOpponent();
    Generate();
  });
  connect(Insert_, &QPushButton::clicked, this, &TForm1::InsertClick);
}

void TForm1::ApplyLanguage(const QString& languageFile, const QString& hostFont) {
  if (!languageFile.isEmpty()) {
    const TzLang lang(languageFile);
    // The control's present text is the fallback, so a key missing from the language file leaves
    // that label as it was built.
    auto text = [&](const char* key, const QString& fallback) {
      return lang.Value(QStringLiteral("Strings"), QString::fromLatin1(key), fallback);
    };
    setWindowTitle(text("zGrapplet", windowTitle()));
    StartBox_->setTitle(text("zThrowStart", StartBox_->title()));
    AnimLabel_->setText(text("zAnimation", AnimLabel_->text()));
    AttackerLabel_->setText(text("zp1Arrem", AttackerLabel_->text()));
    OpponentLabel_->setText(text("zp2SArrem", OpponentLabel_->text()));
    EndBox_->setTitle(text("zThrowEnd", EndBox_->title()));
    Insert_->setText(text("zInsert", Insert_->text()));
  }
  // Applied even without a language file, because the host's font matters on its own.
  ApplyToolFont(this, languageFile, hostFont);
}

// Text that is no number gives 0, which can also be a real action number, so callers make sure
// something is selected before asking.
qint16 TForm1::ActionOf(const QComboBox* list) {
  return static_cast<qint16>(list->currentText().trimmed().toInt());
}

// Refills an element list from the action's frame count: the answer "5" gives the entries 0 to 4.
// No selected action, no answer or a negative count leaves the list empty with index -1. Signals
// are held back, so the caller must redraw the fighter itself.
void TForm1::FillFrames(QComboBox* frames, QComboBox* action) {
  QString answer;
  if (action->currentIndex() >= 0) QueryActionField(ActionOf(action), kFrameCountField, answer);
  const int count = qMax(0, answer.trimmed().toInt());
  const QSignalBlocker quiet(frames);
  frames->clear();
  for (int i = 0; i < count; ++i) frames->addItem(QString::number(i));
  frames->setCurrentIndex(count > 0 ? 0 : -1);
}

void TForm1::Show() {
  const QStringList actions = QueryActionNumbers();
  for (QComboBox* list : {P1Anim_, P1AAnim_, P2aAnim_}) {
    // Without the blocker, clearing and filling would run the change handlers, which ask the
    // program for frame counts before the wanted action is selected.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(actions);
  }
  {
    const QSignalBlocker a(P1Anim_), b(P1AAnim_), c(P2aAnim_);
    // The preferred actions follow the state numbers made from the default grab state 800:
    // throwing 810 and thrown 820.
    SelectOrFirst(P1Anim_, QStringLiteral("800"));
    SelectOrFirst(P1AAnim_, QStringLiteral("810"));
    SelectOrFirst(P2aAnim_, QStringLiteral("820"));
  }
  FillFrames(P1aFrame_, P1AAnim_);
  FillFrames(P2aFrame_, P2aAnim_);
  // Must be set before the calls below, since ShowOpponent, ShowAttacker and Generate return at
  // once without it.
  Ready_ = true;
  // Comes before ShowAttacker because it sizes Binds_. ShowAttacker ends in Generate, which would
  // otherwise meet a named opponent action with no binds and warn about it.
  OpponentAnimChanged();
  ShowAttacker();
  Generate();
}

// Takes the texts as they stand in the controls; the grab state is checked later, in
// ThrowStatesText. An empty list gives an empty action name.
TThrowSettings TForm1::Settings() const {
  TThrowSettings settings;
  settings.GrabState = P1SDef_->text();
  settings.GrabAnim = P1Anim_->currentText();
  settings.ThrowAnim = P1AAnim_->currentText();
  settings.ThrownAnim = P2aAnim_->currentText();
  settings.ReleaseX = VSX_->text();
  settings.ReleaseY = VSY_->text();
  settings.Binds = Binds_;
  return settings;
}

// Reads the editor and not the settings, so changes made there by hand are inserted too.
QString TForm1::Text() const {
  return Editor_->text();
}

// Rewrites the whole editor text from the settings, which replaces any hand edits. When the
// settings are refused, the editor keeps its previous text.
void TForm1::Generate() {
  if (!Ready_ || Sliding_) return;
  QString text;
  try {
    text = ThrowStatesText(Settings());
  } catch (const EThrowState& e) {
    // Told once per cause (the text typed, the action chosen), however many changes try to
    // make the states meanwhile.
    const QString told = QString::fromUtf8(e.what());
    if (ToldBadState_ != told) {
      // Stored before the box opens: exec runs an event loop, and a Generate called from there
      // must find the cause already told.
      ToldBadState_ = told;
      QMessageBox box(QMessageBox::Warning, windowTitle(), told, QMessageBox::Ok, this);
      box.setObjectName(QStringLiteral("BadStateBox"));
      box.exec();
    }
    return;
  }
  // Once the states can be made again, the same mistake made later is told afresh.
  ToldBadState_.clear();
  // setText scrolls back to the start, so the first visible line is kept and restored.
  const int top = Editor_->firstVisibleLine();
  Editor_->setText(text);
  Editor_->setFirstVisibleLine(top);
}

void TForm1::AttackerAnimChanged() {
  // FillFrames is silent, so the first element has to be shown explicitly.
  FillFrames(P1aFrame_, P1AAnim_);
  ShowAttacker();
}

void TForm1::ShowAttacker() {
  if (!Ready_) return;
  // With no element the stage gets an empty picture, so the previous action's sprite does not
  // linger.
  Attacker_ = P1aFrame_->currentIndex() >= 0
                  ? FetchElement(ActionOf(P1AAnim_), static_cast<qint16>(P1aFrame_->currentIndex()))
                  : TElementSprite{};
  Stage_->SetAttacker(Attacker_.Picture, AttackerTopLeft(Stage_->CrossTopLeft(), Attacker_));
  Generate();
}

void TForm1::OpponentAnimChanged() {
  FillFrames(P2aFrame_, P2aAnim_);
  // Placements belong to one action, so choosing another drops them: an action of five elements
  // starts with five entries of X 50, Y 0 and priority 0.
  Binds_.assign(static_cast<std::size_t>(P2aFrame_->count()), TBindEntry{});
  ShowOpponent();
}

// Shows the chosen element and loads its stored placement into the spinners. The loading must
// precede PlaceOpponent, which reads the position from the spinners and not from Binds_.
void TForm1::ShowOpponent() {
  if (!Ready_) return;
  const int element = P2aFrame_->currentIndex();
  const TElementSprite fetched =
      element >= 0 ? FetchElement(ActionOf(P2aAnim_), static_cast<qint16>(element))
                   : TElementSprite{};
  Opponent_ = FacingOpponent(fetched, &P2Correction_);
  if (element >= 0 && element < static_cast<int>(Binds_.size())) {
    const TBindEntry& entry = Binds_[static_cast<std::size_t>(element)];
    // Unblocked, the first setValue would make BindSpinnerChanged store a mixture. Going from (80,
    // -20) to an entry (50, 0) would write (50, -20) over that entry, and as `entry` refers into
    // Binds_, its Y would be lost before it is read.
    const QSignalBlocker x(TBX_), y(TBY_), p(P1SprPrior_);
    TBX_->setValue(entry.X);
    TBY_->setValue(entry.Y);
    P1SprPrior_->setValue(entry.SprPriority);
  }
  PlaceOpponent();
  {
    // Lowering the maximum can pull the slider's value down, from 7 to 4 when eight elements
    // become five, and that would run SliderMoved in the middle of this update.
    const QSignalBlocker quiet(PlayAnim_);
    PlayAnim_->setMaximum(qMax(0, P2aFrame_->count() - 1));
  }
  Generate();
}

// Needs P2Correction_ from the latest ShowOpponent, as the correction belongs to the picture being
// shown.
void TForm1::PlaceOpponent() {
  Stage_->SetOpponent(
      Opponent_.Picture,
      OpponentTopLeft(Stage_->CrossTopLeft(), QPoint(TBX_->value(), TBY_->value()), P2Correction_));
  // The priority is the attacker's, so at 0 or below the opponent is drawn in front, and from 1 up
  // the attacker is.
  Stage_->SetOpponentInFront(P1SprPrior_->value() <= 0);
}

void TForm1::BindSpinnerChanged() {
  // Stored at the attacker's element: the slider keeps both elements the same.
  const int element = P1aFrame_->currentIndex();
  // An attacker element beyond the opponent's last one has no entry: the spinners then move the
  // picture without storing anything.
  if (element >= 0 && element < static_cast<int>(Binds_.size()))
    Binds_[static_cast<std::size_t>(element)] = {TBX_->value(), TBY_->value(),
                                                 P1SprPrior_->value()};
  PlaceOpponent();
  Generate();
}

void TForm1::OpponentDropped(QPoint topLeft) {
  const QPoint bind = BindAt(Stage_->CrossTopLeft(), topLeft, P2Correction_);
  {
    // Both values are set quietly so that one call below stores the finished pair, instead of a
    // first one storing the new X with the old Y.
    const QSignalBlocker x(TBX_), y(TBY_);
    TBX_->setValue(bind.x());
    TBY_->setValue(bind.y());
  }
  // Also draws the opponent again from the spinner values, so a clamped drop moves back to the
  // position that was stored.
  BindSpinnerChanged();
}

void TForm1::SliderMoved(int element) {
  // Each list change below ends in Generate. It is held off here because the text covers every
  // element and does not depend on which one is shown.
  Sliding_ = true;
  // The slider's range follows the opponent's elements. If the attacker has fewer, its list stays
  // where it is, as an index past the end would clear the selection.
  if (element < P1aFrame_->count()) P1aFrame_->setCurrentIndex(element);
  if (element < P2aFrame_->count()) P2aFrame_->setCurrentIndex(element);
  Sliding_ = false;
}

void TForm1::InsertClick() {
  SendText(kScriptEditor, Text());
  // Closes the window with Accepted, which RunGrapplet reports as true; closing it any other way
  // gives false.
  accept();
}

bool RunGrapplet(THostApplication* host) {
  // Declared before the form because the folder, owner, language and font calls below rely on the
  // link, and so that it outlives the form: locals are destroyed in reverse order.
  const THostLinkScope link(host);
  TForm1 form(HostFolder(), static_cast<QWidget*>(HostOwner(host)));
  form.ApplyLanguage(ToolLanguageFile(), HostFontName());
  // Fills the lists and makes the first text; the window itself appears with exec, which blocks
  // until it is closed.
  form.Show();
  return form.exec() == QDialog::Accepted;
}
