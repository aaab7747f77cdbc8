/*
 * Builds the options dialog and carries values between its controls and the settings held by the
 * main form's workspace. The constructor makes and connects the controls; LoadFrom fills them and
 * has to run once before the first Execute, which takes the run parameters and the cross choice
 * over from the controls as they stand. OKClick copies the fields into the settings and writes the
 * options. The colour swatches take a shorter path: a picked colour goes straight into the live
 * settings, so Cancel does not bring the old one back.
 */
#include "app/ui/ConfigForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/IniFile.h"
#include "app/ui/DesignArea.h"
#include "app/ui/ErrorBox.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/MainForm.h"

namespace {
// Swatch captions, in the order of the editor colours, then the design background.
const char* const kSwatchKeys[kEditorColorCount + 1] = {
    "zBack", "znonText", "zComm",   "zBrace", "zSyntax",
    "zNums", "zTrigger", "zStates", "zText",  "zBackColor"};
const char* const kSwatchCaptions[kEditorColorCount + 1] = {
    "Background", "Plain text", "Comments", "Sections", "Keywords",
    "Numbers",    "Triggers",   "States",   "Strings",  "Design background"};

QIcon SwatchIcon(const QColor& color) {
  QPixmap pm(36, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(60, 60, 60));
  if (color.isValid()) {
    p.setBrush(color);
    // A one-pixel outline reaches one pixel past the given width and height, so 35 by 15 fills the
    // 36 by 16 pixmap to its edges.
    p.drawRect(0, 0, 35, 15);
  } else {
    // No colour of its own: a crossed box.
    p.setBrush(Qt::white);
    p.drawRect(0, 0, 35, 15);
    p.drawLine(0, 15, 35, 0);
  }
  return QIcon(pm);
}
}  // namespace

TConfigForm::TConfigForm(TMainForm* main) : QDialog(main), Main_(main) {
  setObjectName(QStringLiteral("ConfigForm"));
  BindText(this, "zOptions");
  setWindowTitle(QStringLiteral("Options"));

  auto pathRow = [this](const char* name, QLineEdit** edit) {
    auto* row = new QHBoxLayout;
    *edit = new QLineEdit;
    (*edit)->setObjectName(QString::fromLatin1(name));
    (*edit)->setMinimumWidth(300);
    auto* browse = new QPushButton(QStringLiteral("Browse..."));
    browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("Browse"));
    BindText(browse, "zFind");
    QLineEdit* target = *edit;
    connect(browse, &QPushButton::clicked, this, [this, target] { Browse(target); });
    row->addWidget(*edit, 1);
    row->addWidget(browse);
    return row;
  };
  auto label = [](const char* key, const char* caption, const char* suffix = "") {
    return KeyLabel(key, caption, suffix);
  };

  auto* programs = new QGroupBox;
  auto* form = new QFormLayout(programs);
  form->addRow(label("zWinMugenExe", "Engine (Windows build)"), pathRow("MugenExe", &MugenExe_));
  form->addRow(label("zDosMugenExe", "Engine (DOS build)"), pathRow("MugenExeDOS", &MugenExeDOS_));
  RunParams_ = new QLineEdit;
  RunParams_->setObjectName(QStringLiteral("RunParameters"));
  form->addRow(label("zExecParam", "Run parameters"), RunParams_);
  form->addRow(label("zExtApp", "External program", " 1"), pathRow("ExtApp1", &ExtApp1_));
  form->addRow(label("zExtApp", "External program", " 2"), pathRow("ExtApp2", &ExtApp2_));

  auto* colors = new QGroupBox(QStringLiteral("Syntax colours"));
  colors->setObjectName(QStringLiteral("SynColors"));
  BindText(colors, "zSynColors");
  auto* colorGrid = new QGridLayout(colors);
  for (int i = 0; i <= kEditorColorCount; ++i) {
    auto* swatch = new QToolButton;
    swatch->setObjectName(QStringLiteral("Swatch_") + (i < kEditorColorCount
                                                           ? QString::fromLatin1(EditorColorKey(i))
                                                           : QStringLiteral("Background")));
    swatch->setIconSize(QSize(36, 16));
    swatch->setAutoRaise(false);
    connect(swatch, &QToolButton::clicked, this, [this, i] { SwatchClick(i); });
    Swatches_[i] = swatch;
    // Five swatches to a block, each block taking two grid columns, one for the swatch and one for
    // its label: index 7 lands in row 2, column 2, with its label in column 3.
    const int row = i % 5, col = (i / 5) * 2;
    colorGrid->addWidget(swatch, row, col);
    colorGrid->addWidget(label(kSwatchKeys[i], kSwatchCaptions[i]), row, col + 1);
  }
  colorGrid->setColumnStretch(1, 1);
  colorGrid->setColumnStretch(3, 1);

  auto* effects = new QGroupBox(QStringLiteral("Reference sprite"));
  BindText(effects, "zFakeEffects");
  auto* effLayout = new QVBoxLayout(effects);
  FakeEff_ = new QComboBox;
  FakeEff_->setObjectName(QStringLiteral("FakeEff"));
  FakeEff_->addItems({QStringLiteral("None"), QStringLiteral("Lighten"), QStringLiteral("Darken"),
                      QStringLiteral("Monochrome")});
  BindItems(FakeEff_, {QStringLiteral("zNothing"), QStringLiteral("zLight"),
                       QStringLiteral("zBright"), QStringLiteral("zMono")});
  effLayout->addWidget(FakeEff_);
  effLayout->addStretch();

  auto* cross = new QGroupBox(QStringLiteral("Axis cross"));
  cross->setObjectName(QStringLiteral("CrossBox"));
  BindText(cross, "zCrossSFF");
  auto* crossLayout = new QHBoxLayout(cross);
  Cross_ = new QButtonGroup(this);
  for (int i = 1; i <= 4; ++i) {
    auto* radio = new QRadioButton;
    radio->setObjectName(QStringLiteral("Cross%1").arg(i));
    radio->setIcon(
        QIcon(CrossPixmap(i).scaled(30, 30, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    radio->setIconSize(QSize(30, 30));
    radio->setStyleSheet(QStringLiteral("QRadioButton::indicator { margin-right: 2px; }"));
    // The picture number is also the button's id, which CrossChoice returns and the settings keep,
    // so the ids have to stay 1 to 4.
    Cross_->addButton(radio, i);
    crossLayout->addWidget(radio);
  }
  // The cross pictures are light and dark; show them on the design grey.
  cross->setStyleSheet(QStringLiteral("QRadioButton { background: #808080; padding: 2px; }"));

  auto check = [](const char* name, const char* key, const char* caption) {
    return Named(new QCheckBox(QString::fromLatin1(caption)), name, key);
  };
  Convert24_ = check("Convert24", "zConvert24Bit", "Convert 24-bit images when adding sprites");
  AddEnd_ = check("AddEnd", "zAddEndSpr", "Always add sprites at the end");
  Backup_ = check("Backup", "zAutoBackup", "Create backup files");
  auto* checks = new QVBoxLayout;
  for (QCheckBox* c : {Convert24_, AddEnd_, Backup_}) checks->addWidget(c);
  checks->addStretch();

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = AddButton(buttons, "OKBut", "zOK", QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TConfigForm::OKClick);
  connect(AddButton(buttons, "CancelBut", "zCancel", QDialogButtonBox::RejectRole),
          &QPushButton::clicked, this, &QDialog::reject);

  auto* middle = new QHBoxLayout;
  middle->addWidget(effects);
  middle->addWidget(cross, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(programs);
  layout->addWidget(colors);
  layout->addLayout(middle);
  layout->addLayout(checks);
  layout->addWidget(buttons);
}

void TConfigForm::LoadFrom(const TConfig& c) {
  MugenExe_->setText(c.MugenExe);
  MugenExeDOS_->setText(c.MugenExeDOS);
  RunParams_->setText(c.RunParameters);
  ExtApp1_->setText(c.ExtApp1);
  ExtApp2_->setText(c.ExtApp2);
  FakeEff_->setCurrentIndex(c.FakeEff);
  Convert24_->setChecked(c.Convert24);
  AddEnd_->setChecked(c.AddEnd);
  // This box follows the workspace's flag, which is the one looked at when a file is opened, and
  // not c.Backup.
  Backup_->setChecked(Main_->Ws().BackupOnOpen);
  // The stored number has to be one of the ids 1 to 4 given in the constructor, as button() finds
  // no radio button for another.
  Cross_->button(c.CruzSFF)->setChecked(true);
  // ShowSwatch reads the main form's settings and not `c`; the swatches match the other fields
  // when `c` is that same object, as it is in Execute.
  for (int i = 0; i <= kEditorColorCount; ++i) ShowSwatch(i);
}

void TConfigForm::Execute() {
  // The fields that OK writes show the stored settings again; the run parameters and the
  // cross choice stay as the user left them (they are saved when the program closes).
  const TConfig& c = Main_->Ws().Config;
  // Both are read before LoadFrom overwrites them. With 1 stored and 3 chosen before a Cancel,
  // LoadFrom checks 1 and the last step before exec() checks 3 again.
  const QString run = RunParams_->text();
  const int cross = CrossChoice();
  LoadFrom(c);
  RunParams_->setText(run);
  Cross_->button(cross)->setChecked(true);
  exec();
}

// checkedId() is -1 while no button is checked, and the bound turns that into 1, so the answer is
// a usable cross number before LoadFrom has run too.
int TConfigForm::CrossChoice() const {
  return qBound(1, Cross_->checkedId(), 4);
}

QString TConfigForm::RunParameters() const {
  return RunParams_->text();
}

// Gives a reference into the live settings, not a copy: SwatchClick assigns through it. Indexes
// below kEditorColorCount pick an editor colour, and kEditorColorCount itself picks the design
// background.
TColor& TConfigForm::SwatchColor(int index) {
  TConfig& c = Main_->Ws().Config;
  return index < kEditorColorCount ? c.EditorColors[index] : c.Background;
}

void TConfigForm::ShowSwatch(int index) {
  Swatches_[index]->setIcon(SwatchIcon(ToQColor(SwatchColor(index), palette())));
  Swatches_[index]->setToolTip(ColorToString(SwatchColor(index)));
}

void TConfigForm::SwatchClick(int index) {
  const QColor current = ToQColor(SwatchColor(index), palette());
  // The picker needs a colour to start from, so white stands in when the current one is not valid.
  // Cancelling it returns an invalid colour, and the return below then leaves the settings as they
  // were.
  const QColor chosen = QColorDialog::getColor(current.isValid() ? current : Qt::white, this);
  if (!chosen.isValid()) return;
  SwatchColor(index) = FromQColor(chosen);
  ShowSwatch(index);
  Main_->ApplyColors();
}

// Fills in the field and no more; the path reaches the settings in OKClick. A cancelled file
// dialog answers an empty text, which must not wipe the path already there.
void TConfigForm::Browse(QLineEdit* edit) {
  const QString chosen =
      AskOpenFileName(this, DialogTitle(windowTitle(), QStringLiteral("Mugen (*)")), edit->text(),
                      QStringLiteral("Mugen (*.exe *.EXE mugen*);;* (*)"));
  if (!chosen.isEmpty()) edit->setText(chosen);
}

// The run parameters are not copied here; RunParameters() hands them out instead. The other fields
// have to be in `c` before WriteOptions, which is given that object to write.
void TConfigForm::OKClick() {
  Workspace& ws = Main_->Ws();
  TConfig& c = ws.Config;
  c.MugenExe = MugenExe_->text();
  c.MugenExeDOS = MugenExeDOS_->text();
  c.FakeEff = FakeEff_->currentIndex();
  c.Convert24 = Convert24_->isChecked();
  c.AddEnd = AddEnd_->isChecked();
  c.ExtApp1 = ExtApp1_->text();
  c.ExtApp2 = ExtApp2_->text();
  c.CruzSFF = CrossChoice();
  ws.BackupOnOpen = Backup_->isChecked();
  c.Backup = ws.BackupOnOpen;
  // A failed write is reported and no more: the new settings stay in force in memory and the
  // dialog closes as usual.
  try {
    WriteOptions(ws.Ini(), c);
  } catch (const std::exception& e) {
    ShowErrorBox(this, QString::fromUtf8(e.what()));
  }
  Main_->ApplyCrossPicture();
  accept();
}
