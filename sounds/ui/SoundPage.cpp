/*
 * Shows one sound of the archive at a time and turns the page's buttons and menu entries into
 * changes of that archive. The archive and the selected position live in the shell's workspace;
 * the page keeps only FieldsSound_, the index of the sound its number boxes belong to. An editing
 * command first stores the typed numbers, then changes the archive, then announces the change, and
 * the document's Changed signal brings the page back to ShowSound. Showing_ and Committing_ break
 * the loops this would cause, one for the scroll bar, the other for the number boxes. Commands
 * that swap the whole list set FieldsSound_ to -1 before announcing, so that old box texts cannot
 * land in a new sound.
 */
#include "sounds/ui/SoundPage.h"

#include <QAudioDevice>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSoundEffect>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <limits>

#include "app/Helpers.h"
#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/ErrorBox.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/FindDialog.h"
#include "app/ui/LangBinding.h"
#include "app/ui/ProgressWindow.h"
#include "app/ui/SaveFlow.h"
#include "app/ui/Shell.h"
#include "app/ui/YesNoForm.h"
#include "sounds/Snd.h"
#include "sounds/SndExport.h"
#include "sounds/SoundOps.h"

namespace {

// A typed sound number: empty reads as 0; negative numbers are stored as their unsigned
// 32-bit pattern (-1 is 4294967295), which is also how they are shown again.
std::optional<quint32> ReadNumber(QLineEdit* box) {
  // The 0 is written back into the box, so that it shows the number that gets stored.
  if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
  bool ok = false;
  const qint64 value = box->text().trimmed().toLongLong(&ok);
  // The accepted range joins signed and unsigned 32-bit numbers, -2147483648 to 4294967295.
  // Parsing in 64 bits keeps both ends apart until this check.
  if (!ok || value < INT32_MIN || value > UINT32_MAX) return std::nullopt;
  // The conversion wraps modulo 2 to the 32nd: a typed -2 becomes 4294967294.
  return static_cast<quint32>(value);
}

// What a command needs before it can act; its button and its menu entry share it.
enum class TNeed { Sound, Data, TwoSounds };
// Rows are matched by object name with the buttons made in the constructor and the entries made in
// FillMenu. EnableCommands skips a name it cannot find without a word, so renaming a widget means
// changing its row too. Commands without a row, such as Add, Build and Stop, are left alone by it.
const struct {
  const char* button;
  const char* item;
  TNeed need;
} kCommandNeeds[] = {
    {"ReplaceSnd", "SndReplaceItem", TNeed::Sound},  {"SaveSnd", "SndSaveSndItem", TNeed::Data},
    {"DuplSnd", "SndDuplItem", TNeed::Sound},        {"DelSnd", "SndDelItem", TNeed::TwoSounds},
    {"FindSnd", "SndFindItem", TNeed::Sound},        {"PlaySnd", "SndPlayItem", TNeed::Data},
    {"PlayLoopSnd", "SndPlayLoopItem", TNeed::Data}, {"SaveSnds", "SndSaveAllItem", TNeed::Sound},
    {"ExportSom", "SndExportItem", TNeed::Sound},    {"SamConv", "SndConvertItem", TNeed::Sound},
};

}  // namespace

// Builds the widgets from top to bottom and wires them up. The page shows no sound yet; the
// numbers, information and wave are filled in by the first ShowSound.
TSoundPage::TSoundPage(TShell* shell) : Shell_(shell) {
  setObjectName(QStringLiteral("SND"));
  SelSom_ = new QScrollBar(Qt::Horizontal);
  SelSom_->setObjectName(QStringLiteral("SelSom"));
  SelSom_->setRange(0, 0);
  // Moving the bar is a selection only when the user does it; ShowSound moves it too, with
  // Showing_ set. The typed numbers are stored before the selection changes, because showing the
  // next sound overwrites both boxes.
  connect(SelSom_, &QScrollBar::valueChanged, this, [this](int value) {
    if (Showing_) return;
    CommitNumbers();
    SelectSound(value);
  });
  // Changes made by this page and by other views both arrive through this one signal, so the
  // commands need not redraw anything themselves.
  connect(&shell->Ws().Sounds, &TDocument::Changed, this, &TSoundPage::DocumentChanged);
  SndPosLabel_ = new QLabel(QStringLiteral("1 / 1"));
  SndPosLabel_->setObjectName(QStringLiteral("SndPosLabel"));
  SndPosLabel_->setAlignment(Qt::AlignCenter);

  // Numbers are shown unsigned, so up to ten digits.
  SndGrupo_ = NumberBox("SndGrupo", 10, 0);
  SndSom_ = NumberBox("SndSom", 10, 0);
  // editingFinished comes with Enter or when the box loses focus. A menu shortcut can run while
  // the cursor is still in a box, which is why the commands call CommitNumbers themselves as well.
  for (QLineEdit* box : {SndGrupo_, SndSom_})
    connect(box, &QLineEdit::editingFinished, this, [this] { CommitNumbers(); });
  auto* numbers = new QFormLayout;
  numbers->addRow(Named(new QLabel(QStringLiteral("Group")), "SndGrupoLabel", "zGroup"), SndGrupo_);
  numbers->addRow(Named(new QLabel(QStringLiteral("Sound")), "SndSomLabel", "zSound"), SndSom_);

  auto* infoBox =
      Named(new QGroupBox(QStringLiteral("Sound Information")), "InfoBox", "zSoundInfo");
  SoundInfo_ = new QLabel;
  SoundInfo_->setObjectName(QStringLiteral("SoundInfo"));
  SoundInfo_->setMinimumHeight(64);
  SoundInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SoundInfo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  (new QVBoxLayout(infoBox))->addWidget(SoundInfo_);

  // The slot parameter is generic so that member functions and lambdas both fit; the two play
  // buttons need lambdas to pass their looped flag.
  auto button = [this](const char* name, const QString& text, const char* key, auto slot) {
    return PageButton(this, name, text, key, slot);
  };
  auto* play = new QHBoxLayout;
  play->addWidget(button("PlaySnd", QStringLiteral("▶"), "zPlay", [this] { PlayClick(false); }));
  play->addWidget(
      button("PlayLoopSnd", QStringLiteral("⟳"), "zPlayLoop", [this] { PlayClick(true); }));
  play->addWidget(button("StopSnd", QStringLiteral("■"), "zStop", &TSoundPage::StopClick));

  auto* commands = new QGridLayout;
  const struct {
    const char* name;
    const char* key;
    const char* text;
    void (TSoundPage::*slot)();
  } list[] = {
      {"AddSnd", "zAdd", "Add", &TSoundPage::AddSoundsClick},
      {"ReplaceSnd", "zChange", "Replace", &TSoundPage::ReplaceClick},
      {"SaveSnd", "zSaveSnd", "Save Sound", &TSoundPage::SaveSoundClick},
      {"DuplSnd", "zDuplicate", "Duplicate", &TSoundPage::DuplicateClick},
      {"DelSnd", "zDelete", "Delete", &TSoundPage::DeleteClick},
      {"FindSnd", "zFind", "Find", &TSoundPage::FindClick},
      {"SaveSnds", "zSaveSnds", "Save All", &TSoundPage::SaveAllClick},
      {"ExportSom", "zExportSom", "Export", &TSoundPage::ExportClick},
      {"MountSND", "zMountSND", "Build SND", &TSoundPage::BuildClick},
  };
  int at = 0;
  for (const auto& c : list) {
    QToolButton* b = button(c.name, QString::fromLatin1(c.text), c.key, c.slot);
    BindText(b, c.key);
    // Two buttons to a row: the entry with index 4 goes to row 2, column 0, and the ninth stands
    // alone in the last row.
    commands->addWidget(b, at / 2, at % 2);
    ++at;
  }

  auto* convertBox =
      Named(new QGroupBox(QStringLiteral("Convert All Sounds")), "ConvBox", "zResamMass");
  SamRes_ = new QComboBox;
  SamRes_->setObjectName(QStringLiteral("SamRes"));
  // The chosen text itself is handed on as the rate by ConvertSettings, so an entry must be a bare
  // number without a unit.
  SamRes_->addItems({"8000", "11000", "11025", "12000", "16000", "22050", "24000", "32000", "44100",
                     "48000", "96000", "192000"});
  SamRes_->setCurrentText(QStringLiteral("22050"));
  SamBits_ = new QComboBox;
  SamBits_->setObjectName(QStringLiteral("SamBits"));
  SamBits_->addItems({"8", "16", "32"});
  SamCanais_ = new QComboBox;
  SamCanais_->setObjectName(QStringLiteral("SamCanais"));
  // ConvertSettings tests for index 1 to mean stereo, so the order of these two entries matters.
  SamCanais_->addItems({"Mono", "Stereo"});
  SamVol_ = new QDoubleSpinBox;
  SamVol_->setObjectName(QStringLiteral("SamVol"));
  SamVol_->setRange(0.1, 2.0);
  SamVol_->setDecimals(2);
  SamVol_->setSingleStep(0.01);
  SamVol_->setValue(0.92);
  SamNorm_ = Named(new QCheckBox(QStringLiteral("Adjust volume")), "SamNorm", "zNormalize");
  connect(SamNorm_, &QCheckBox::toggled, SamVol_, &QWidget::setEnabled);
  // toggled is emitted only when the check mark changes, so the state that fits the unchecked box
  // at the start is set by hand.
  SamVol_->setEnabled(false);
  auto* convert = new QFormLayout(convertBox);
  convert->addRow(Named(new QLabel(QStringLiteral("Sample rate")), "SamResLabel", "zResample"),
                  SamRes_);
  convert->addRow(Named(new QLabel(QStringLiteral("Bits")), "SamBitsLabel", "zBits"), SamBits_);
  convert->addRow(Named(new QLabel(QStringLiteral("Channels")), "SamCanaisLabel", "zChannels"),
                  SamCanais_);
  convert->addRow(SamNorm_, SamVol_);
  // The name ties this button to its row in the command table; the matching menu entry has a
  // different key and caption but runs the same slot.
  auto* conv = Named(new QToolButton, "SamConv", "zConvert");
  conv->setText(QStringLiteral("Convert"));
  conv->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(conv, &QToolButton::clicked, this, &TSoundPage::ConvertClick);
  convert->addRow(conv);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SelSom_);
  layout->addWidget(SndPosLabel_);
  layout->addLayout(numbers);
  layout->addWidget(infoBox);
  layout->addLayout(play);
  layout->addLayout(commands);
  layout->addWidget(convertBox);
  layout->addStretch();

  // Made without a parent, since the wave is meant to sit in a window outside this page. Whoever
  // places it there becomes its owner; until then the destructor has to delete it.
  WaveView_ = new TWaveView;
  KeepInfoHeight();
  // Comes after the layouts are in place: the Convert button gets its parent only through them,
  // and findChild sees nothing but descendants of the page.
  EnableCommands();
}

TSoundPage::~TSoundPage() {
  // Nobody took the wave into a window: it goes with the page.
  if (WaveView_ && !WaveView_->parent()) delete WaveView_.data();
}

TSND& TSoundPage::Snd() {
  return Shell_->Ws().Sounds.Snd;
}

const TSND& TSoundPage::Snd() const {
  return Shell_->Ws().Sounds.Snd;
}

void TSoundPage::ShowError(const std::exception& e) {
  Shell_->ShowError(QString::fromUtf8(e.what()));
}

// Menu entries run the same slots as the buttons, so both ways into a command share its checks.
void TSoundPage::FillMenu(QMenu* menu) {
  auto add = [this, menu](const char* name, const char* key, const char* caption, auto slot) {
    return MenuItem(menu, this, name, key, caption, slot);
  };
  add("SndNewItem", "zNew", "New", &TSoundPage::NewClick);
  PageShortcut(add("SndOpenItem", "zOpen", "Open...", &TSoundPage::OpenClick), QKeySequence::Open);
  PageShortcut(add("SndSaveItem", "zSave", "Save", &TSoundPage::SaveClick), QKeySequence::Save);
  add("SndSaveAsItem", "zSaveAs", "Save As...", &TSoundPage::SaveAsClick);
  menu->addSeparator();
  add("SndAddItem", "zAdd", "Add Sounds...", &TSoundPage::AddSoundsClick);
  add("SndReplaceItem", "zChange", "Replace Sound...", &TSoundPage::ReplaceClick);
  add("SndSaveSndItem", "zSaveSnd", "Save Sound...", &TSoundPage::SaveSoundClick);
  add("SndDuplItem", "zDuplicate", "Duplicate", &TSoundPage::DuplicateClick);
  add("SndDelItem", "zDelete", "Delete", &TSoundPage::DeleteClick);
  PageShortcut(add("SndFindItem", "zFind", "Find...", &TSoundPage::FindClick), QKeySequence::Find);
  menu->addSeparator();
  add("SndPlayItem", "zPlay", "Play", [this] {
    PlayClick(false);
  })->setShortcut(QKeySequence(Qt::Key_F5));
  add("SndPlayLoopItem", "zPlayLoop", "Play Looped", [this] {
    PlayClick(true);
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
  add("SndStopItem", "zStop", "Stop", &TSoundPage::StopClick)
      ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
  menu->addSeparator();
  add("SndSaveAllItem", "zSaveSnds", "Save All Sounds...", &TSoundPage::SaveAllClick);
  add("SndExportItem", "zExportSom", "Export Sounds...", &TSoundPage::ExportClick);
  add("SndBuildItem", "zMountSND", "Build SND...", &TSoundPage::BuildClick);
  add("SndConvertItem", "zResamMass", "Convert All Sounds", &TSoundPage::ConvertClick);
  // Remembered only once the entries exist. Until now EnableCommands has dealt with the buttons
  // alone; the call below gives the new entries their first state.
  Menu_ = menu;
  EnableCommands();
}

// False means that a box holds text that is no valid number; the user has then been told and the
// cursor is back in that box.
bool TSoundPage::CommitPendingEdits() {
  return CommitNumbers();
}

void TSoundPage::Activated() {
  // Selecting the position that is already current takes the redraw branch of SelectSound, so the
  // page is filled afresh from the document.
  SelectSound(Position());
}

// ---------------------------------------------------------------- showing

int TSoundPage::Position() const {
  return Shell_->Ws().Sounds.Position();
}

// Checks the range before touching the list, so it also answers for an empty archive. Saving and
// playing a sound rely on it before they index with Position().
bool TSoundPage::HasSoundWithData() const {
  const int at = Position();
  return at >= 0 && at < Snd().Count() && Snd().Sounds[at].HasData();
}

QString TSoundPage::InfoText() const {
  return SoundInfo_->text();
}

// For a new position nothing is drawn here: the page waits for the document's Changed signal,
// which leads to ShowSound.
void TSoundPage::SelectSound(int index) {
  TSoundDocument& doc = Shell_->Ws().Sounds;
  if (index == doc.Position())
    ShowSound();  // the same position: the sound's own numbers come back into the boxes
  else
    doc.SetPosition(index);
}

void TSoundPage::DocumentChanged(const TDocChange& change) {
  // While CommitNumbers runs, the boxes are the source of the change, and rewriting them would
  // disturb the typing. A new file name alters nothing this page shows.
  if (Committing_ || change.Kind == TChangeKind::FileName) return;
  ShowSound();
}

// Copies the selected sound from the document into the widgets. Showing_ stays set throughout,
// since setRange and setValue make the scroll bar report changes that would otherwise be taken for
// the user's selection.
void TSoundPage::ShowSound() {
  Showing_ = true;
  const int count = Snd().Count();
  const int index = Position();
  // The range ends at the last index; with an empty archive it stays 0 to 0 instead of going to
  // -1.
  SelSom_->setRange(0, std::max(count - 1, 0));
  if (index >= 0 && index < count) {
    SelSom_->setValue(index);
    const TSNDSound& sound = Snd().Sounds[index];
    SndGrupo_->setText(QString::number(sound.Group));
    SndSom_->setText(QString::number(sound.Sample));
    SoundInfo_->setText(SoundInfoText(Shell_->Msg().SoundInfoFormat(), sound.Data));
    // From here on, CommitNumbers writes the boxes' contents to this sound.
    FieldsSound_ = index;
    WaveView_->SetSound(sound.Data);
  } else {
    SelSom_->setValue(0);
    SndGrupo_->clear();
    SndSom_->clear();
    SoundInfo_->clear();
    // With no sound shown, CommitNumbers has nothing to store and reports success.
    FieldsSound_ = -1;
    WaveView_->SetSound({});
  }
  // Both figures count from 1: value 2 with maximum 6 reads "3 / 7". An empty archive reads "1 /
  // 1", because its range is 0 to 0.
  SndPosLabel_->setText(
      QStringLiteral("%1 / %2").arg(SelSom_->value() + 1).arg(SelSom_->maximum() + 1));
  KeepInfoHeight();
  EnableCommands();
  Showing_ = false;
}

// Reserves room for the tallest information text, so that the widgets below do not shift between
// sounds with and without data. It measures again only when the format text differs from the last
// one, as after a change of language, which makes the call from each ShowSound cheap.
void TSoundPage::KeepInfoHeight() {
  const QString format = Shell_->Msg().SoundInfoFormat();
  if (format == InfoHeightFormat_) return;
  InfoHeightFormat_ = format;
  // Measured on the label itself, with the widest values it can show.
  const QString shown = SoundInfo_->text();
  // The sample text is in the label just long enough for sizeHint to be read; the real text
  // returns right after. 64 pixels remain the least height whatever the measurement gives.
  SoundInfo_->setText(
      format.arg(QStringLiteral("Stereo")).arg(192000).arg(32).arg(QStringLiteral("0000.00")));
  SoundInfo_->setMinimumHeight(std::max(SoundInfo_->sizeHint().height(), 64));
  SoundInfo_->setText(shown);
}

// Brings buttons, menu entries and number boxes in line with the current sound. For an archive of
// one sound without data, saving, both ways of playing and deleting are off, while replacing,
// duplicating, finding, exporting and converting stay on.
void TSoundPage::EnableCommands() {
  const int count = Snd().Count();
  const int at = Position();
  const bool sound = at >= 0 && at < count;
  const bool data = sound && Snd().Sounds[at].HasData();
  for (const auto& c : kCommandNeeds) {
    // The last case is TwoSounds: deleting needs a selected sound and another one that remains.
    const bool enabled = c.need == TNeed::Sound  ? sound
                         : c.need == TNeed::Data ? data
                                                 : sound && count >= 2;
    if (auto* button = findChild<QToolButton*>(QString::fromLatin1(c.button)))
      button->setEnabled(enabled);
    if (Menu_)
      if (auto* item = Menu_->findChild<QAction*>(QString::fromLatin1(c.item)))
        item->setEnabled(enabled);
  }
  SndGrupo_->setEnabled(sound);
  SndSom_->setEnabled(sound);
}

// Stores the boxes in the sound they were filled from, FieldsSound_, and not in the current
// position, which the document may already have moved. Returns true when there is nothing to
// store, so callers can treat false as "stop, the input is bad".
bool TSoundPage::CommitNumbers() {
  if (FieldsSound_ < 0 || FieldsSound_ >= Snd().Count()) return true;
  const std::optional<quint32> group = ReadNumber(SndGrupo_);
  const std::optional<quint32> sample = ReadNumber(SndSom_);
  // Both boxes are read before either number is stored, so one bad entry leaves the sound's group
  // and sample as they were. The group is checked first and is the one reported when both are bad.
  for (auto [box, value] : {std::pair{SndGrupo_, group}, std::pair{SndSom_, sample}}) {
    if (!value) {
      QMessageBox::critical(this, ProductName(),
                            QStringLiteral("'%1' is not a valid integer value.").arg(box->text()));
      box->setFocus();
      return false;
    }
  }
  // The boxes already show the numbers: only the other views need to hear of them.
  const QScopedValueRollback committing(Committing_, true);
  // Committing_ is set around this call, so DocumentChanged ignores the answer to it; the rollback
  // object restores the flag on leaving, even by an exception.
  Shell_->Ws().Sounds.SetNumbers(FieldsSound_, *group, *sample);
  return true;
}

// The common ending of commands that change which sounds there are. The position is set before the
// list change is announced, so that a listener reading the position finds the new one.
void TSoundPage::ListChanged(int select) {
  TSoundDocument& doc = Shell_->Ws().Sounds;
  const TDocument::TBatch batch(doc);
  doc.SetPosition(select);
  doc.Announce(TChangeKind::List);
}

// ---------------------------------------------------------------- document flows

void TSoundPage::NewClick() {
  if (!Shell_->ConfirmReplace(TDocKind::Sounds)) return;
  StopClick();
  // The batch spans both steps, the fresh archive and the removal of its file name, which belong
  // together as one change.
  const TDocument::TBatch batch(Shell_->Ws().Sounds);
  Shell_->Ws().Sounds.New();
  Shell_->Ws().Sounds.SetFileName(QString());
}

void TSoundPage::OpenClick() {
  if (!Shell_->ConfirmReplace(TDocKind::Sounds)) return;
  const QString path =
      AskOpenFileName(Shell_, this, Shell_->Ws().Sounds.FileName(),
                      Shell_->Msg()[QStringLiteral("zSNDExt")] + QStringLiteral(" (*.snd *.SND)"));
  if (path.isEmpty() || !OpenFile(path)) return;
  // The archive is bound to the path only after it was read completely; OpenFile itself never sets
  // the name of the file it opened.
  Shell_->Ws().Sounds.SetFileName(path);
  Shell_->AddToHistory(path);
  Shell_->ShowPage(TPageButton::Snd);
}

// True only for an archive read to its end. If nothing could be read, the page is left as it was;
// after a partial read the page is refreshed like after a success, but false is returned.
bool TSoundPage::OpenFile(const QString& path) {
  StopClick();
  // The copy is made before reading starts, so it exists even when the file turns out to be
  // damaged.
  if (Shell_->Ws().BackupOnOpen) BackupFile(path);
  bool ok = true;
  try {
    Shell_->Ws().Sounds.Open(path);
  } catch (const EDocumentNotOpened& e) {
    // Nothing was read, so the open archive stays, still bound to its own file.
    ShowError(e);
    return false;
  } catch (const std::exception& e) {
    // The sounds read before the damage stay, so the author can save what was saved, but
    // elsewhere: the archive no longer holds the file it was bound to.
    ShowError(e);
    ok = false;
    Shell_->Ws().Sounds.SetFileName(QString());
  }
  // The boxes still hold numbers from the previous archive. Without this, a later commit could
  // write them into the sound of the same index in the new one.
  FieldsSound_ = -1;
  ListChanged(0);
  return ok;
}

// Save and Save As share these steps. Commit is among them so that a number still being typed gets
// into the file, and so that a bad number can stop the saving.
TSaveSteps TSoundPage::SaveSteps() {
  TSaveSteps steps;
  steps.Filter = Shell_->Msg()[QStringLiteral("zSNDExt")] + QStringLiteral(" (*.snd)");
  steps.Commit = [this] { return CommitNumbers(); };
  steps.Write = [this](const QString& path) { Snd().SaveToFile(path); };
  return steps;
}

bool TSoundPage::SaveClick() {
  return SaveDocument(Shell_, this, Shell_->Ws().Sounds, SaveSteps());
}

bool TSoundPage::SaveAsClick() {
  return SaveDocumentAs(Shell_, this, Shell_->Ws().Sounds, SaveSteps());
}

// ---------------------------------------------------------------- sound commands

namespace {
QString WaveFilter(const QString& languageFile) {
  return TzLang(languageFile).Text(QStringLiteral("zWAVExt")) + QStringLiteral(" (*.wav *.WAV)");
}
}  // namespace

void TSoundPage::AddSoundsClick() {
  const QStringList paths = AskOpenFileNames(Shell_, this, Shell_->Ws().Sounds.FileName(),
                                             WaveFilter(Shell_->Ws().LanguageFile));
  // The typed numbers must be in the archive before the next dialog opens, because that dialog
  // works out its suggestion and its list of used numbers from the archive.
  if (paths.isEmpty() || !CommitNumbers()) return;
  const std::optional<std::pair<quint32, quint32>> numbers = AskAddNumbers(paths.size());
  if (!numbers) return;
  const int added = AddSoundFiles(paths, numbers->first, numbers->second);
  Shell_->Ask(ProductName(),
              Shell_->Msg()[QStringLiteral("zTotAddSons")].replace(QLatin1String("%d"),
                                                                   QString::number(added)),
              TYesNoForm::kOK);
}

// Asks for the group and the first number of `count` new sounds. Suppose group 5 holds 0, 1 and 2:
// it suggests 3; if the user enters 2 for three files, the numbers would be 2 to 4 and the note
// lists "5,2". Cancelling, or declining to use taken numbers, gives nullopt.
std::optional<std::pair<quint32, quint32>> TSoundPage::AskAddNumbers(int count) {
  const TzLang& lang = Shell_->Ws().Lang();
  const quint32 currentGroup = CurrentGroup();
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("AddSoundNumbers"));
  dialog.setWindowTitle(lang.Text(QStringLiteral("zAdd")));
  auto* group = new QSpinBox;
  group->setObjectName(QStringLiteral("AddSndGroup"));
  auto* first = new QSpinBox;
  first->setObjectName(QStringLiteral("AddSndFirst"));
  for (QSpinBox* box : {group, first}) box->setRange(0, std::numeric_limits<int>::max());
  // Spin boxes hold signed integers while sound numbers are unsigned, so larger values are capped:
  // group 4294967295 appears as 2147483647.
  group->setValue(static_cast<int>(std::min<quint32>(currentGroup, INT_MAX)));
  first->setValue(
      static_cast<int>(std::min<quint32>(NextFreeSample(Snd(), currentGroup), INT_MAX)));
  auto* inUse = new QLabel;
  inUse->setObjectName(QStringLiteral("AddSndInUse"));
  inUse->setWordWrap(true);
  inUse->setStyleSheet(QStringLiteral("color: #b00000;"));
  // Reads the boxes at the moment of the call, so the note under them and the question after OK
  // follow the same rule.
  const auto usedNumbers = [&] {
    QStringList used;
    for (quint32 sample :
         SamplesInUse(Snd(), quint32(group->value()), quint32(first->value()), count))
      used << QStringLiteral("%1,%2").arg(group->value()).arg(sample);
    return used.join(QStringLiteral(" "));
  };
  const auto showInUse = [&] {
    const QString used = usedNumbers();
    inUse->setText(used.isEmpty() ? QString()
                                  : FormatText(lang.Text(QStringLiteral("zSndInUseNote")), {used}));
  };
  // Another group offers its own next free number.
  QObject::connect(group, &QSpinBox::valueChanged, &dialog, [&] {
    first->setValue(static_cast<int>(
        std::min<quint32>(NextFreeSample(Snd(), quint32(group->value())), INT_MAX)));
    // Needed besides the connection of the other box: setValue emits nothing when the value stays
    // the same. Going from one unused group to another leaves the number at 0, yet the note must
    // be worked out again.
    showInUse();
  });
  QObject::connect(first, &QSpinBox::valueChanged, &dialog, showInUse);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* form = new QFormLayout(&dialog);
  form->addRow(lang.Text(QStringLiteral("zGroupNo")), group);
  form->addRow(lang.Text(QStringLiteral("zSoundNo")), first);
  form->addRow(inUse);
  form->addRow(buttons);
  // The boxes got their first values before the signals were connected, so the note is filled in
  // once by hand.
  showInUse();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QString used = usedNumbers();
  // Taken numbers are allowed, but only after a clear yes.
  if (!used.isEmpty() &&
      !Shell_->Ask(ProductName(), FormatText(lang.Text(QStringLiteral("zSndInUseAsk")), {used}),
                   TYesNoForm::kYesNo))
    return std::nullopt;
  return std::pair{quint32(group->value()), quint32(first->value())};
}

quint32 TSoundPage::CurrentGroup() {
  // An empty archive has no current sound to ask, so it counts as group 0.
  return Snd().Count() > 0 ? Snd().Sounds[Position()].Group : 0;
}

// Adds files without asking: they join the current sound's group, after its highest number.
int TSoundPage::AddSoundFiles(const QStringList& paths) {
  const quint32 group = CurrentGroup();
  return AddSoundFiles(paths, group, NextFreeSample(Snd(), group));
}

int TSoundPage::AddSoundFiles(const QStringList& paths, quint32 group, quint32 first) {
  if (!CommitNumbers()) return 0;
  int added = 0;
  // New sounds go after the current one; -1 puts them at the front of an empty archive.
  const int position = Snd().Count() > 0 ? Position() : -1;
  try {
    added = InsertSoundFiles(Snd(), position, paths, group, first);
  } catch (const std::exception& e) {
    ShowError(e);
  }
  // Announced after an error too, because the files before the unreadable one are already in the
  // archive. The old position stays selected, and the new sounds follow it.
  ListChanged(Position());
  return added;
}

void TSoundPage::ReplaceClick() {
  if (FieldsSound_ < 0) return;
  const QString path =
      AskOpenFileName(Shell_, this, QString(), WaveFilter(Shell_->Ws().LanguageFile));
  if (!path.isEmpty()) ReplaceWith(path);
}

bool TSoundPage::ReplaceWith(const QString& path) {
  if (FieldsSound_ < 0 || !CommitNumbers()) return false;
  try {
    // Only the data changes; group and sample stay. ReadSoundFile reports failure by throwing,
    // which happens before the assignment, so the old data survives a bad file.
    Snd().Sounds[FieldsSound_].Data = ReadSoundFile(path);
  } catch (const std::exception& e) {
    ShowError(e);
    return false;
  }
  // The list keeps its length and order, so a change of this one item is enough. Committing_ is
  // not set here, so this page also redraws its information and wave.
  Shell_->Ws().Sounds.Announce(TChangeKind::Item, FieldsSound_);
  return true;
}

void TSoundPage::SaveSoundClick() {
  if (!HasSoundWithData()) return;
  const QString path =
      AskSaveFileName(Shell_, this, QString(), WaveFilter(Shell_->Ws().LanguageFile));
  if (path.isEmpty()) return;
  try {
    WriteSoundFile(path, Snd().Sounds[Position()].Data);
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void TSoundPage::DuplicateClick() {
  // The order of the two conditions matters: storing the typed numbers first means that the copy
  // carries them as well.
  if (!CommitNumbers() || !DuplicateSound(Snd(), Position())) return;
  ListChanged(Position());
}

void TSoundPage::DeleteClick() {
  // Checked before the question, so that the user is not asked about a deletion DeleteSound would
  // refuse.
  if (Snd().Count() < 2 || !CommitNumbers()) return;
  const TMessages& msg = Shell_->Msg();
  if (!Shell_->Ask(msg[QStringLiteral("zDelQuest")], msg[QStringLiteral("zDelMsg")],
                   TYesNoForm::kYesNo))
    return;
  const int at = Position();
  if (DeleteSound(Snd(), at)) {
    // The sound the boxes belong to is gone and the next one has moved to its index; committing
    // the old texts would renumber the wrong sound.
    FieldsSound_ = -1;
    // Keeping the index selects the sound that followed: after deleting index 2 of five, the
    // former index 3 is shown.
    ListChanged(at);
  }
}

void TSoundPage::FindClick() {
  if (!CommitNumbers()) return;
  const auto numbers = AskFindSprite(this, Shell_->Ws().LanguageFile, SndGrupo_->text().toInt(),
                                     SndSom_->text().toInt(), "zSound");
  // The casts give a negative number the same unsigned pattern that ReadNumber stores, so the two
  // can match.
  if (numbers)
    FindSound(static_cast<quint32>(numbers->first), static_cast<quint32>(numbers->second));
}

void TSoundPage::FindSound(quint32 group, quint32 sample) {
  const int at = Snd().Find(group, sample);
  // A miss only leaves a note in the status line; the selection stays where it was.
  if (at < 0) {
    Shell_->SetStatus(1, Shell_->Ws().Lang().Text(QStringLiteral("zNoSndFind")));
    return;
  }
  SelectSound(at);
}

void TSoundPage::SaveAllClick() {
  if (Snd().Count() == 0) return;
  const QString base =
      AskSaveFileName(Shell_, this, QString(), WaveFilter(Shell_->Ws().LanguageFile));
  if (base.isEmpty()) return;
  TProgressWindow progress(this, Snd().Count());
  try {
    SaveAllSounds(Snd(), base, progress.Callback());
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

// One dialog filter for both directions, export and build; the double semicolon separates the two
// file types in Qt's filter syntax.
QString TSoundPage::DefinitionTextFilter() const {
  return Shell_->Ws().Lang().Text(QStringLiteral("zTXTExt")) + QStringLiteral(" (*.txt);;") +
         Shell_->Msg()[QStringLiteral("zDEFExt")] + QStringLiteral(" (*.def)");
}

void TSoundPage::ExportClick() {
  const QString path = AskSaveFileName(Shell_, this, QString(), DefinitionTextFilter());
  if (!path.isEmpty()) ExportTo(path);
}

bool TSoundPage::ExportTo(const QString& definitionPath) {
  // The exported text lists the sounds by number, so what is typed has to be stored first. The
  // archive itself is not changed, hence no announcement.
  if (!CommitNumbers()) return false;
  TProgressWindow progress(this, Snd().Count());
  try {
    ExportSounds(Snd(), definitionPath, progress.Callback());
  } catch (const std::exception& e) {
    ShowError(e);
    return false;
  }
  return true;
}

void TSoundPage::BuildClick() {
  const QString path =
      AskOpenFileName(Shell_, this, Shell_->Ws().Sounds.FileName(), DefinitionTextFilter());
  if (!path.isEmpty()) BuildFrom(path);
}

// Replaces the archive's sounds with those a definition text names. The checks and the question
// come first; until BuildSounds starts, a failure or a no leaves the archive and the playback
// untouched.
bool TSoundPage::BuildFrom(const QString& definitionPath) {
  // Sounds from outside the text's folder only when the author says so, before anything is
  // built.
  QStringList outside;
  try {
    outside = SoundFilesOutside(definitionPath);
  } catch (const std::exception& e) {
    ShowError(e);
    return false;
  }
  if (!outside.isEmpty() &&
      !Shell_->Ask(ProductName(),
                   FormatText(Shell_->Ws().Lang().Text(QStringLiteral("zOutsideFiles")),
                              {outside.join(QStringLiteral(", "))}),
                   TYesNoForm::kYesNo))
    return false;
  StopClick();
  bool ok = true;
  {
    // The inner block takes the progress window away before the page is refreshed.
    TProgressWindow progress(this, 1);
    try {
      // The last argument permits outside files. It is true only when there are some and the
      // author agreed, since a no has already returned.
      const TSoundBuildResult result =
          BuildSounds(Snd(), definitionPath, progress.Callback(), !outside.isEmpty());
      // Missing and refused files do not make the build fail: they are joined into one status
      // line, the missing ones in front, and the result stays true.
      QStringList problems = result.refusedFiles;
      if (!result.missingFiles.isEmpty())
        problems.prepend(
            QStringLiteral("Not found: %1").arg(result.missingFiles.join(QStringLiteral(", "))));
      if (!problems.isEmpty()) Shell_->SetStatus(1, problems.join(QStringLiteral("; ")));
    } catch (const std::exception& e) {
      ok = false;
      ShowError(e);
    }
  }
  // Done after a failed build as well, so that the page shows whatever the archive now holds and
  // no old number is committed into it.
  FieldsSound_ = -1;
  ListChanged(0);
  return ok;
}

// ---------------------------------------------------------------- playback

void TSoundPage::PlayClick(bool looped) {
  if (!HasSoundWithData()) return;
  StopClick();
  // A fresh file name for every start: the player keeps samples by name, and the sound
  // behind a name it has seen may have changed since.
  const QDir temp(Shell_->Ws().TempDir());
  QDir().mkpath(temp.path());
  // Removes the file of the previous start, so they do not pile up. With PlayCount_ at 3,
  // Sample3.wav goes and Sample4.wav is written.
  QFile::remove(temp.filePath(QStringLiteral("Sample%1.wav").arg(PlayCount_)));
  ++PlayCount_;
  const QString path = temp.filePath(QStringLiteral("Sample%1.wav").arg(PlayCount_));
  try {
    WriteSoundFile(path, Snd().Sounds[Position()].Data);
  } catch (const std::exception&) {
    return;  // nothing to play; the sound itself is untouched
  }
  // Without a sound output nothing would be heard and nothing seen: say why.
  if (QMediaDevices::audioOutputs().isEmpty()) {
    Shell_->ShowNote(Shell_->Ws().Lang().Text(QStringLiteral("zNoAudioOutput")), 8000);
    return;
  }
  // The player is made on the first start and reused, so its signal is connected once. Loading
  // goes on after setSource returns, which is why a failure is learned from the status signal and
  // not from a return value.
  if (!Player_) {
    Player_ = new QSoundEffect(this);
    connect(Player_, &QSoundEffect::statusChanged, this, [this] {
      if (Player_->status() == QSoundEffect::Error)
        Shell_->ShowNote(Shell_->Ws().Lang().Text(QStringLiteral("zNoAudioOutput")), 8000);
    });
  }
  Player_->setSource(QUrl::fromLocalFile(path));
  // Set on each start, because the reused player would otherwise keep the looping of the start
  // before.
  Player_->setLoopCount(looped ? QSoundEffect::Infinite : 1);
  Player_->play();
}

void TSoundPage::StopClick() {
  // Before the first start there is no player, and stopping does nothing.
  if (Player_) Player_->stop();
}

// ---------------------------------------------------------------- conversion

TConvertSettings TSoundPage::ConvertSettings() const {
  TConvertSettings settings;
  settings.Rate = SamRes_->currentText();
  settings.Bits = SamBits_->currentText().toInt();
  settings.Stereo = SamCanais_->currentIndex() == 1;
  // Filled in even when the volume box is disabled; Normalize tells whether it counts.
  settings.Volume = SamVol_->value();
  settings.Normalize = SamNorm_->isChecked();
  const QString found = FindConverter(Shell_->Ws().ProgramDir());
  // When no converter is found, Program keeps the default the settings started with.
  if (!found.isEmpty()) settings.Program = found;
  return settings;
}

void TSoundPage::ConvertClick() {
  // Every sound is rewritten and nothing brings the old ones back: ask first, naming the
  // count and the format they will have.
  const TConvertSettings settings = ConvertSettings();
  const auto sounds = std::count_if(Snd().Sounds.begin(), Snd().Sounds.end(),
                                    [](const TSNDSound& s) { return s.HasData(); });
  const TzLang& lang = Shell_->Ws().Lang();
  // With the boxes as first shown this reads "22050 Hz, 8 bit, Mono"; ticking the volume box adds
  // the translated word for volume and 0.92.
  QString format = QStringLiteral("%1 Hz, %2 bit, %3")
                       .arg(settings.Rate)
                       .arg(settings.Bits)
                       .arg(SamCanais_->currentText());
  if (settings.Normalize)
    format += QStringLiteral(", %1 %2").arg(lang.Text(QStringLiteral("zVolume")),
                                            QString::number(settings.Volume, 'f', 2));
  // Sounds without data are not counted. When none has data there is nothing to lose, so no
  // question is asked.
  if (sounds > 0 && !Shell_->Ask(ProductName(),
                                 FormatText(lang.Text(QStringLiteral("zConvertAllAsk")),
                                            {QString::number(sounds), format}),
                                 TYesNoForm::kYesNo))
    return;
  ConvertWith(settings);
}

void TSoundPage::ConvertWith(const TConvertSettings& settings) {
  if (!CommitNumbers()) return;
  StopClick();
  const TzLang& lang = Shell_->Ws().Lang();
  TConvertReport report;
  {
    TProgressWindow progress(this, Snd().Count(), lang.Text(QStringLiteral("zCancel")));
    progress.SetLabel(lang.Text(QStringLiteral("zResamMass")));
    // Step's answer is passed back to the conversion, which is how the window's Cancel button
    // reaches it.
    report = ConvertSounds(Snd(), settings, Shell_->Ws().TempDir(),
                           [&progress](int done, int total) { return progress.Step(done, total); });
  }
  // The conversion is over and its window closed; the page starts again at the first sound,
  // dropping the box texts that CommitNumbers has already stored.
  FieldsSound_ = -1;
  ListChanged(0);
  QString message;
  if (report.NotStarted) {
    message = lang.Text(QStringLiteral("zSoxMissing")) + QStringLiteral("\n\n") + report.Error;
  } else if (!report.Failed.isEmpty()) {
    QStringList positions;
    // Shown counted from 1, as in the position label: failed indexes 0 and 4 give a count of 2 and
    // the list "1, 5".
    for (int i : report.Failed) positions << QString::number(i + 1);
    message = lang.Text(QStringLiteral("zSoxFailed"))
                  .replace(QLatin1String("%d"), QString::number(report.Failed.size())) +
              QLatin1Char(' ') + positions.join(QStringLiteral(", ")) + QStringLiteral("\n\n") +
              report.Error;
  }
  if (!message.isEmpty()) {
    // Trimming removes the blank lines left at the end when the report has no error text. The
    // return keeps the success line out of the status bar.
    QMessageBox::warning(this, ProductName(), message.trimmed());
    return;
  }
  Shell_->SetStatus(1, lang.Text(QStringLiteral("zSoxDone"))
                           .replace(QLatin1String("%d"), QString::number(report.Converted)));
}
