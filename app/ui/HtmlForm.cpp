/*
 * Collects the choices for an HTML page and hands them to ExportHtml as one job. Execute
 * translates the form, lets Fill load the layouts and moves, and then runs the dialog modally.
 * Pressing Save asks for a file name and calls SaveTo, which gathers its input through Texts,
 * Moves and Character. Texts and Character read the workspace at each save, while the moves are
 * those listed by the last Fill.
 */
#include "app/ui/HtmlForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Definition.h"
#include "app/Helpers.h"
#include "app/Workspace.h"
#include "app/ui/DefPage.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/ProgressWindow.h"
#include "app/ui/Shell.h"

namespace {

QLineEdit* LineBox(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

}  // namespace

THTMLForm::THTMLForm(TShell* shell, QWidget* parent) : QDialog(parent), Shell_(shell) {
  setObjectName(QStringLiteral("HTMLForm"));
  setWindowTitle(QStringLiteral("Export to HTML"));
  // The English texts set here stand until Execute applies the language to the bound keys.
  BindText(this, "zExportHTML");
  LCombo_ = new QComboBox;
  LCombo_->setObjectName(QStringLiteral("LCombo"));
  EMail_ = LineBox("EMail");
  HomePage_ = LineBox("HomePage");
  TTexto_ = LineBox("tTexto");
  CTexto_ = new QPlainTextEdit;
  CTexto_->setObjectName(QStringLiteral("cTexto"));
  CTexto_->setMinimumHeight(80);
  BoldName_ = Named(new QCheckBox(QStringLiteral("Move names in bold")), "BoldName", "zBoldName");
  UseLine_ =
      Named(new QCheckBox(QStringLiteral("Horizontal line between moves")), "UseLine", "zUseLine");
  ListView_ = new QTreeWidget;
  ListView_->setObjectName(QStringLiteral("ListView"));
  ListView_->setRootIsDecorated(false);
  ListView_->setColumnCount(2);
  ListView_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Commands")});
  BindColumns(ListView_, {QStringLiteral("zName"), QStringLiteral("zCommands")});
  ListView_->header()->resizeSection(0, 130);
  ListView_->header()->resizeSection(1, 150);
  ListView_->setMinimumWidth(300);

  auto* page = new QFormLayout;
  page->addRow(KeyLabel("zSLayout", "Layout"), LCombo_);
  page->addRow(KeyLabel("zSMail", "E-mail"), EMail_);
  page->addRow(KeyLabel("zSSite", "Home page"), HomePage_);
  auto* comments =
      Named(new QGroupBox(QStringLiteral("Thanks and Comments")), "CommGroup", "zSAgrComm");
  auto* commentsForm = new QFormLayout(comments);
  commentsForm->addRow(KeyLabel("zSTitle", "Title"), TTexto_);
  commentsForm->addRow(KeyLabel("zSsText", "Text"), CTexto_);
  auto* left = new QVBoxLayout;
  left->addLayout(page);
  left->addWidget(comments, 1);
  left->addWidget(BoldName_);
  left->addWidget(UseLine_);
  auto* moves = Named(new QGroupBox(QStringLiteral("Moves")), "MovesGroup", "zGolpes");
  auto* movesLayout = new QVBoxLayout(moves);
  movesLayout->addWidget(ListView_);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addWidget(moves, 1);

  auto* buttons = new QDialogButtonBox;
  QPushButton* save = AddButton(buttons, "SaveBut", "zSave", QDialogButtonBox::AcceptRole);
  // AddButton gives the button its object name as text, so a readable caption replaces "SaveBut"
  // until the language is applied.
  save->setText(QStringLiteral("Save"));
  save->setDefault(true);
  QPushButton* cancel = AddButton(buttons, "CancelBut", "zCancel", QDialogButtonBox::RejectRole);
  cancel->setText(QStringLiteral("Cancel"));
  // Save is not wired to accept, because SaveClick keeps the dialog open when no file is chosen or
  // no page gets written.
  connect(save, &QPushButton::clicked, this, &THTMLForm::SaveClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addWidget(buttons);
  resize(720, 460);
}

// Can be called again, as both lists are cleared first; ticks the user removed come back.
void THTMLForm::Fill() {
  Layouts_ = ReadHtmlLayouts(Shell_->Ws().ProgramDir() + QStringLiteral("/Layouts"));
  LCombo_->clear();
  // Combo entries follow the order of Layouts_, because SaveTo uses the chosen row as an index
  // into it.
  for (const THtmlLayout& layout : Layouts_) LCombo_->addItem(layout.Caption);
  if (!Layouts_.isEmpty()) LCombo_->setCurrentIndex(0);
  ListView_->clear();
  for (const THtmlMove& move : HtmlMoves(SplitLines(Shell_->Ws().Commands.Buffer().Bytes()))) {
    auto* item = new QTreeWidgetItem(ListView_, {move.Name, move.Motion});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
  }
}

void THTMLForm::Execute() {
  ApplyLanguageTo(this, Shell_->Ws().Lang());
  Fill();
  exec();
}

// Unticked moves are returned too, with their last field false, so whoever uses the list has to
// look at it.
QList<THtmlMove> THTMLForm::Moves() const {
  QList<THtmlMove> moves;
  for (int i = 0; i < ListView_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = ListView_->topLevelItem(i);
    moves.append({item->text(0), item->text(1), item->checkState(0) == Qt::Checked});
  }
  return moves;
}

THtmlTexts THTMLForm::Texts() const {
  Workspace& ws = Shell_->Ws();
  const TzLang& lang = ws.Lang();
  // An empty translation counts as missing and gives way to the English fallback.
  const auto text = [&lang](const char* key, const char* fallback) {
    const QString t = lang.Text(QString::fromLatin1(key));
    return t.isEmpty() ? QString::fromLatin1(fallback) : t;
  };
  const auto caption = [&text](const TFieldCaption& c) { return text(c.Key, c.Fallback); };
  const TDefinition& def = ws.Definition.Fields();
  const TCodePage page = ws.Definition.CodePage();
  // The definition's fields are raw bytes, decoded with the code page of that definition; widget
  // texts are already Unicode and skip this.
  const auto field = [page](const QByteArray& bytes) { return DecodeText(bytes, page); };
  THtmlTexts texts;
  texts.DisplayName = field(def.DisplayName);
  texts.TitleName = caption(kCharNameCaption);
  texts.TitleDate = caption(kCharDateCaption);
  texts.TitleVersion = caption(kMugenVersionCaption);
  texts.TitleAuthor = caption(kAuthorCaption);
  texts.CharName = field(def.Name);
  texts.CharDate = field(def.Date);
  texts.MugenVersion = field(def.MugenVersion);
  texts.Author = field(def.Author);
  texts.TitleAnim = text("zStandingAnim", "Standing Animation");
  texts.TitleCommands = text("zCommands", "Commands");
  texts.TitleText = TTexto_->text();
  const QString body = CTexto_->toPlainText();
  // Splitting an empty string would give one empty line, so TextLines is left alone then; "a\n\nb"
  // gives three lines, the middle one empty.
  if (!body.isEmpty()) texts.TextLines = body.split(QLatin1Char('\n'));
  texts.TitleEmail = text("zMail", "E-mail");
  texts.TitleHomepage = text("zHomePage", "Home page");
  texts.Email = EMail_->text();
  texts.Homepage = HomePage_->text();
  return texts;
}

// The result points into the workspace instead of copying the sprites and the standing action, so
// both must stay alive and in place while it is used. SaveTo passes it straight to ExportHtml and
// keeps nothing of it.
THtmlCharacter THTMLForm::Character() const {
  Workspace& ws = Shell_->Ws();
  THtmlCharacter character;
  character.Sprites = &ws.Sprites.Sff;
  character.CurrentPalette = ws.Sprites.CurrentPalette;
  // The first action numbered 0 wins; with none, Standing keeps its initial value.
  for (const TAIRAction& action : ws.Animation.Air.Actions)
    if (action.Number == 0) {
      character.Standing = &action;
      break;
    }
  // Palette files are named relative to the definition, so an unsaved one has none.
  const QString definition = ws.Definition.FileName();
  if (!definition.isEmpty()) {
    const QString folder = QFileInfo(definition).absolutePath();
    for (const QByteArray& line : ws.Definition.Fields().Palettes)
      character.PaletteFiles << ResolveDefinitionField(folder, line);
  }
  return character;
}

THtmlExportResult THTMLForm::SaveTo(const QString& pageFile) {
  const int at = LCombo_->currentIndex();
  THtmlExportJob job;
  // An empty combo box reports row -1, which gives an empty page path instead of reading outside
  // the list.
  job.LayoutPage = at >= 0 && at < Layouts_.size() ? Layouts_[at].PagePath : QString();
  job.Texts = Texts();
  job.Moves = Moves();
  job.BoldNames = BoldName_->isChecked();
  job.Lines = UseLine_->isChecked();
  // A local object, so the progress window lives until ExportHtml, which is given its callback,
  // has returned.
  TProgressWindow progress(this, 1);
  return ExportHtml(pageFile, job, Character(), progress.Callback());
}

void THTMLForm::SaveClick() {
  // The page is offered beside the character, named after it.
  const QFileInfo definition(Shell_->Ws().Definition.FileName());
  // Only the last extension is replaced: "kfm.v2.def" proposes "kfm.v2.html". Without a definition
  // file the proposal is empty and StartFolder picks the folder.
  const QString proposed = definition.fileName().isEmpty()
                               ? QString()
                               : definition.absolutePath() + QLatin1Char('/') +
                                     definition.completeBaseName() + QStringLiteral(".html");
  const QString pageFile = AskSaveFileName(Shell_, this, proposed, QStringLiteral("HTML (*.html)"));
  // Also empty when the user declines to overwrite; either way the form stays open with its
  // contents.
  if (pageFile.isEmpty()) return;
  const THtmlExportResult result = SaveTo(pageFile);
  if (!result.Problems.isEmpty()) {
    // A page written without some of its parts is still the page the user asked for; the
    // parts left out are told, and a page not written at all keeps the dialog open.
    Shell_->ShowError(result.Problems.join(QLatin1Char('\n')));
    if (!result.Written) return;
  }
  accept();
}
