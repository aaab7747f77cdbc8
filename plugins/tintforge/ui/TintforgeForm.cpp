/*
 * Gathers picture paths in a list and turns their palettes into one ACT file. Generate feeds each
 * listed path to a TPaletteBuilder of its own, shows how many distinct colours came out, and asks
 * the builder whether the chosen option allows a palette before it asks where to save one. No
 * colours carry over from one run to the next, while the list, the option and the translated texts
 * stay with the window. RunTintforge sets up the host link first, then the window and its
 * language, and then runs it modally.
 */
#include "plugins/tintforge/ui/TintforgeForm.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/ui/ToolWindow.h"
#include "plugins/common/HostClient.h"
#include "plugins/tintforge/PaletteBuilder.h"
#include "plugins/tintforge/Tintforge.h"

namespace {

// Both filters stay in English, as ApplyLanguage does not touch them. The first narrows only what
// the Add dialog offers: AddFiles takes other paths too, and the builder reads just a file's last
// 768 bytes.
const QString kPcxFilter = QStringLiteral("ZSoft PaintBrush (*.pcx)");
const QString kActFilter = QStringLiteral("Mugen Palette (*.act)");
}  // namespace

// Sets a complete English window, so it works without a language file, and ApplyLanguage can fall
// back on these texts. The widgets have Qt parents that delete them; the member pointers own
// nothing.
TMainFormTool::TMainFormTool(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("MainFormTool"));
  setWindowTitle(QStringLiteral("Tintforge"));

  ImageLabel_ = new QLabel(QStringLiteral("Image"), this);
  ImageLabel_->setObjectName(QStringLiteral("ImageLabel"));
  ImageList_ = new QTreeWidget(this);
  ImageList_->setObjectName(QStringLiteral("ImageList"));
  toolfiles::SetUpList(ImageList_);
  ImageLabel_->setBuddy(ImageList_);

  AddBut_ = NewToolButton("AddBut", QStringLiteral("Add"), this);
  DelBut_ = NewToolButton("DelBut", QStringLiteral("Delete"), this);
  GenerateBut_ = NewToolButton("GenerateBut", QStringLiteral("Generate"), this);
  CloseBut_ = NewToolButton("CloseBut", QStringLiteral("Close"), this);

  OptionsBox_ = new QGroupBox(QStringLiteral("Options:"), this);
  OptionsBox_->setObjectName(QStringLiteral("OptionsBox"));
  // Sharing OptionsBox_ as parent makes the two radio buttons exclusive.
  OptMin256_ = new QRadioButton(
      QStringLiteral("Generate only when the images have 256 colors or fewer"), OptionsBox_);
  OptMin256_->setObjectName(QStringLiteral("OptMin256"));
  OptOtm256_ = new QRadioButton(
      QStringLiteral("Generate an optimized palette when there are more than 256 colors"),
      OptionsBox_);
  OptOtm256_->setObjectName(QStringLiteral("OptOtm256"));
  // One button is checked from the start, so GenerateButClick can tell the option from OptOtm256_
  // alone.
  OptMin256_->setChecked(true);
  auto* options = new QVBoxLayout(OptionsBox_);
  options->addWidget(OptMin256_);
  options->addWidget(OptOtm256_);

  ProgressBar_ = new QProgressBar(this);
  ProgressBar_->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar_->reset();
  ColorsLabel_ = new QLabel(this);
  ColorsLabel_->setObjectName(QStringLiteral("ColorsLabel"));
  // These two texts sit on no widget until Generate shows them, so they are kept as members and
  // need a value before ApplyLanguage uses them as fallbacks.
  ColorsWord_ = QStringLiteral("colors");
  TooManyColors_ = QStringLiteral(
      "The pictures hold more colors than a palette has (256), so no palette was made. To make "
      "one anyway, choose the option that generates an optimized palette.");

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(AddBut_);
  buttons->addWidget(DelBut_);
  buttons->addStretch(1);
  buttons->addWidget(GenerateBut_);
  buttons->addWidget(CloseBut_);
  auto* list = new QHBoxLayout;
  list->addWidget(ImageList_, 1);
  list->addLayout(buttons);
  auto* status = new QHBoxLayout;
  status->addWidget(ProgressBar_, 1);
  status->addWidget(ColorsLabel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ImageLabel_);
  layout->addLayout(list, 1);
  layout->addWidget(OptionsBox_);
  layout->addLayout(status);
  resize(560, 400);

  connect(AddBut_, &QPushButton::clicked, this, &TMainFormTool::AddButClick);
  connect(DelBut_, &QPushButton::clicked, this, &TMainFormTool::DelButClick);
  connect(GenerateBut_, &QPushButton::clicked, this, &TMainFormTool::GenerateButClick);
  // Close is the one way out that counts as done; the title bar's close rejects.
  connect(CloseBut_, &QPushButton::clicked, this, &QDialog::accept);
}

// Each lookup passes the text now in place as its fallback, so a key the file lacks leaves that
// text as it is.
void TMainFormTool::ApplyLanguage(const QString& languageFile, const QString& hostFont) {
  if (!languageFile.isEmpty()) {
    const TzLang lang(languageFile);
    const QString strings = QStringLiteral("Strings");
    auto text = [&](const char* key, const QString& fallback) {
      return lang.Value(strings, QString::fromLatin1(key), fallback);
    };
    setWindowTitle(text("zTintforge", windowTitle()));
    ImageLabel_->setText(text("zImage", ImageLabel_->text()));
    AddBut_->setText(text("zAdd", AddBut_->text()));
    DelBut_->setText(text("zDelete", DelBut_->text()));
    GenerateBut_->setText(text("zGenerate", GenerateBut_->text()));
    CloseBut_->setText(text("zClose", CloseBut_->text()));
    // The colon is added here, so the fallback is the bare word: passing the present title
    // "Options:" would give "Options::".
    OptionsBox_->setTitle(text("zOptions", QStringLiteral("Options")) + u':');
    OptMin256_->setText(text("zGenMin256", OptMin256_->text()));
    OptOtm256_->setText(text("zGenOtm256", OptOtm256_->text()));
    ColorsWord_ = text("zColors", ColorsWord_);
    TooManyColors_ = text("zTooManyColors", TooManyColors_);
  }
  // Outside the condition, because the host's font counts even without a language file.
  ApplyToolFont(this, languageFile, hostFont);
}

void TMainFormTool::AddFiles(const QStringList& paths) {
  toolfiles::AddRows(ImageList_, paths);
}

QStringList TMainFormTool::Files() const {
  return toolfiles::Rows(ImageList_);
}

void TMainFormTool::AddButClick() {
  const QStringList listed = Files();
  // Starts where the last listed picture lies, or in the home folder while the list is empty.
  const QString start = listed.isEmpty() ? QDir::homePath() : QFileInfo(listed.last()).path();
  QFileDialog dialog(this, QString(), start, kPcxFilter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted) return;
  AddFiles(dialog.selectedFiles());
}

void TMainFormTool::DelButClick() {
  // Deleting the items removes their rows; the selection list is taken before any goes.
  qDeleteAll(ImageList_->selectedItems());
}

void TMainFormTool::GenerateButClick() {
  const QStringList files = Files();
  TPaletteBuilder builder;
  // Every run starts from the listed files alone and leaves the bar empty.
  const auto resetBar = qScopeGuard([this] { ProgressBar_->reset(); });
  // Cleared before reading, so a run that fails does not leave the previous count on show.
  ColorsLabel_->clear();
  QString unreadable;
  {
    // The inner block ends the busy cursor before a message box or file dialog opens.
    const TBusyCursor busy;
    ProgressBar_->setRange(0, static_cast<int>(files.size()));
    ProgressBar_->setValue(0);
    // The first unreadable file ends the run, so no palette is made that lacks a listed picture's
    // colours.
    for (qsizetype i = 0; i < files.size() && unreadable.isEmpty(); ++i) {
      if (!builder.AddFile(files[i])) unreadable = files[i];
      ProgressBar_->setValue(static_cast<int>(i + 1));
    }
  }
  if (!unreadable.isEmpty()) {
    ShowError(QDir::toNativeSeparators(unreadable));
    return;
  }
  ColorsLabel_->setText(QStringLiteral("%1 %2").arg(builder.ColorCount()).arg(ColorsWord_));
  const auto option = OptOtm256_->isChecked() ? TPaletteBuilder::OptimiseWhenMore
                                              : TPaletteBuilder::OnlyWhenTheyFit;
  // With OnlyWhenTheyFit, 256 colours pass and 257 do not. Without colours both options refuse,
  // and an empty list ends here with just "0 colors" shown.
  if (!builder.Proceeds(option)) {
    // Colours found, but more than the chosen option builds from: say so, or the user is left
    // wondering why no file is asked for.
    if (builder.ColorCount() > 0) {
      QMessageBox box(QMessageBox::Information, windowTitle(), TooManyColors_, QMessageBox::Ok,
                      this);
      box.setObjectName(QStringLiteral("TooManyColorsBox"));
      box.exec();
    }
    return;
  }

  // The list cannot be empty here, since Proceeds needs colours and they come only from listed
  // files; last() relies on that.
  QFileDialog dialog(this, QString(), QFileInfo(files.last()).path(), kActFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets one: "hero" becomes "hero.act".
  dialog.setDefaultSuffix(QStringLiteral("act"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString failure;
  {
    const TBusyCursor busy;
    failure = builder.WriteAct(dialog.selectedFiles().first());
  }
  // An empty reason means the file was written; success shows no message.
  if (!failure.isEmpty()) ShowError(failure);
}

// Shows the fixed headline with `detail` below it, either the path that could not be read or the
// writer's reason, and waits until the box is closed.
void TMainFormTool::ShowError(const QString& detail) {
  QMessageBox box(QMessageBox::Critical, windowTitle(), QStringLiteral("Error!"), QMessageBox::Ok,
                  this);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.setInformativeText(detail);
  box.exec();
}

bool RunTintforge(THostApplication* host) {
  // Declared before the form, so it outlives it: the form is destroyed first on return.
  // ToolLanguageFile and HostFontName take no host argument, so the link has to stand before they
  // are called.
  const THostLinkScope link(host);
  TMainFormTool form(static_cast<QWidget*>(HostOwner(host)));
  form.ApplyLanguage(ToolLanguageFile(), HostFontName());
  return form.exec() == QDialog::Accepted;
}
