/*
 * Keeps three things in step: the colour grid, the strip of tabs and the workspace's list of
 * palette pages. The grid holds the working colours of one page, the one Pal().Shown() names, and
 * StoreGrid copies them back; code that switches, saves or closes a page does this first, or late
 * edits are lost. Page i belongs to tab i, so each change to the list is matched on the tab bar.
 * Two flags keep the signals from running in circles: Editing_ mutes the panel's answer to its own
 * document changes, and Closing_ stops a tab change from storing a grid whose page is gone or
 * replaced. Pages go to sprites, files and the character's definition from here.
 */
#include "palettes/ui/PalettePanel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DefinitionDocument.h"
#include "app/Helpers.h"
#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/DesignArea.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/SaveFlow.h"
#include "app/ui/Shell.h"
#include "app/ui/YesNoForm.h"
#include "palettes/PaletteEffects.h"
#include "palettes/act2.h"
#include "palettes/ui/ActPalette.h"
#include "palettes/ui/PalFxForm.h"
#include "scripts/CodePage.h"
#include "sprites/SprImage.h"

namespace {}

TPalettePanel::TPalettePanel(TShell* shell) : Shell_(shell) {
  setObjectName(QStringLiteral("PalPanel"));
  auto* title = Named(new QLabel(QStringLiteral("Palette:")), "PalTitle", "zPalette", ":");
  title->setStyleSheet(QStringLiteral(
      "QLabel { font-weight: bold; padding: 4px 6px; color: palette(highlighted-text);"
      " background: palette(highlight); }"));
  Grid_ = new TACTPalette;
  // How the grid answers the mouse, one gesture per line.
  BindHint(Grid_,
           {QStringLiteral("zPalHelp1"), QStringLiteral("zPalHelp2"), QStringLiteral("zPalHelp3")});
  Tabs_ = new QTabBar;
  Tabs_->setObjectName(QStringLiteral("PalTabs"));
  Tabs_->setExpanding(false);
  Tabs_->setUsesScrollButtons(true);
  Tabs_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* close = Named(new QAction(QStringLiteral("Close"), Tabs_), "PalCloseItem", "zCloseActive");
  Tabs_->addAction(close);
  connect(close, &QAction::triggered, this, &TPalettePanel::CloseActive);
  auto* addToCharacter = Named(new QAction(QStringLiteral("Add to Character"), Tabs_),
                               "PalAddToCharTabItem", "zPalAddToChar");
  Tabs_->addAction(addToCharacter);
  connect(addToCharacter, &QAction::triggered, this, &TPalettePanel::AddToCharacterClick);
  connect(Tabs_, &QTabBar::currentChanged, this, &TPalettePanel::TabChanged);
  connect(Grid_, &TACTPalette::ColorDoubleClicked, this, &TPalettePanel::DefineColor);
  connect(Grid_, &TACTPalette::SelectColorRequested, this, &TPalettePanel::DefineSelectedColor);
  // The drawing tools paint with the selected cell, which the palette document holds.
  connect(Grid_, &TACTPalette::SelectionChanged, this,
          [this](int cell) { Shell_->Ws().Palettes.SetSelectedCell(cell); });
  // Pages added or dropped by others (a character opened or closed) show as tabs.
  connect(&Shell_->Ws().Palettes, &TDocument::Changed, this, [this](const TDocChange& change) {
    // Set while the panel itself stores colours or changes the list. Without this test a StoreGrid
    // would load the grid again from the colours just taken from it, and a new page would rebuild
    // the whole tab strip.
    if (Editing_) return;
    if (change.Kind == TChangeKind::Reset || change.Kind == TChangeKind::List) RefreshTabs();
    // Colours of the shown page set elsewhere (sprites added with a shared palette).
    if (change.Kind == TChangeKind::Item && change.Index >= 0 && change.Index == Pal().Shown())
      Grid_->LoadFromPaletteStream(Pal().Pages[change.Index].Colors);
  });

  AutoPal_ = Named(new QCheckBox(QStringLiteral("Apply palette automatically")), "AutoPal",
                   "zAutoApplyPal");
  AutoPal_->setChecked(true);

  // File commands two by two; the longer sprite commands each on a row of their own.
  auto* buttons = new QGridLayout;
  int at = 0;
  // Places buttons in the order of the calls, counting them in `at`, which is captured by
  // reference, so the lambda must not outlive the constructor. kRow has one entry for each call: a
  // further button needs a further entry.
  auto add = [this, buttons, &at](const char* name, const char* key, const char* text, auto slot) {
    auto* b = Named(new QToolButton, name, key);
    b->setText(QString::fromLatin1(text));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QToolButton::clicked, this, slot);
    // Rows: New/Open, Save/Save as, then one row per sprite command, then Undo.
    static constexpr int kRow[] = {0, 0, 1, 1, 2, 3, 4, 5};
    // Calls 4 to 6 are the sprite commands and span both columns. The others take column at % 2:
    // Save As, at = 3, lands in row 1, column 1, and Undo, at = 7, in row 5, column 1.
    const bool wide = at >= 4 && at < 7;
    buttons->addWidget(b, kRow[at], wide ? 0 : at % 2, 1, wide ? 2 : 1);
    ++at;
    return b;
  };
  add("PalNew", "zNew", "New", &TPalettePanel::NewClick);
  add("PalOpen", "zOpen", "Open...", &TPalettePanel::OpenClick);
  add("PalSave", "zSave", "Save", &TPalettePanel::SaveClick);
  add("PalSaveAs", "zSaveAs", "Save As...", &TPalettePanel::SaveAsClick);
  add("ViewImgPal", "zViewImgPal", "Use on sprites", &TPalettePanel::ViewImagesClick);
  add("AbrPalImg", "zAbrPalImg", "From sprite", &TPalettePanel::FromImageClick);
  add("SaveInImg", "zSaveInImg", "Into sprite", &TPalettePanel::IntoImageClick);
  add("PalUndo", "zUndo", "Undo", [this] {
    Grid_->Undo();
    StoreGrid();
  });

  // Small tools under the grid: pick from the sprite, swap, reload the file.
  auto tool = [this](const char* name, const char* hintKey, const QString& text,
                     const char* textKey = nullptr) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    if (textKey) BindText(b, textKey);
    BindHint(b, {QString::fromLatin1(hintKey)});
    return b;
  };
  PegaCor_ = tool("PegaCor", "zPegaCor", QStringLiteral("Pick"), "zPickBut");
  PegaCor_->setCheckable(true);
  connect(PegaCor_, &QToolButton::toggled, this, &TPalettePanel::SetPicking);
  QToolButton* swap = tool("TrocaCor", "zTrocacor", QStringLiteral("Swap"), "zSwapBut");
  connect(swap, &QToolButton::clicked, this, &TPalettePanel::SwapClick);
  QToolButton* reload = tool("UpdatePal", "zReOpen", QStringLiteral("Reload"), "zReloadBut");
  connect(reload, &QToolButton::clicked, this, &TPalettePanel::ReloadClick);
  QToolButton* palfx = tool("PalFXBut", "zPalFX", QStringLiteral("PalFX"));
  connect(palfx, &QToolButton::clicked, this, &TPalettePanel::PalFxClick);
  // Two by two, so the longer words of other languages fit the panel.
  auto* tools = new QGridLayout;
  int cell = 0;
  for (QToolButton* b : {PegaCor_, swap, reload, palfx}) {
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tools->addWidget(b, cell / 2, cell % 2);
    ++cell;
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(title);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(6, 6, 6, 6);
  body->addWidget(Grid_, 0, Qt::AlignHCenter);
  body->addLayout(tools);
  body->addWidget(Tabs_);
  body->addWidget(AutoPal_);
  body->addLayout(buttons);
  body->addStretch(1);
  layout->addLayout(body, 1);
  setMinimumWidth(224);
}

TPaletteDocument& TPalettePanel::Pal() {
  return Shell_->Ws().Palettes;
}

// For callers that add or remove the tab themselves. The rollback object puts Editing_ back to its
// former value when the function is left, even by an exception, so nested use is possible.
void TPalettePanel::AnnounceOwnListChange() {
  const QScopedValueRollback editing(Editing_, true);
  Pal().Announce(TChangeKind::List);
}

// A page without a file goes by its position counted from one: index 2 reads "3". The index must
// be a valid page, as it is not checked here.
QString TPalettePanel::Caption(int index) const {
  const QString& name = Shell_->Ws().Palettes.Pages[index].FileName;
  return name.isEmpty() ? QString::number(index + 1) : NameWithoutExt(name);
}

// Signals of the tab bar are blocked while it is emptied and refilled, since each step could
// otherwise run TabChanged against a half-built strip. The grid and the shown index are therefore
// set by hand at the end. The grid is not stored first: the page list has already changed, and the
// old shown index may name another page.
void TPalettePanel::RefreshTabs() {
  auto& pages = Shell_->Ws().Palettes.Pages;
  const QSignalBlocker block(Tabs_);
  while (Tabs_->count() > 0) Tabs_->removeTab(0);
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) Tabs_->addTab(Caption(i));
  TabsResized();
  // Set before the early return, so that an empty list leaves no page marked as shown. That return
  // also protects the clamp below, whose upper bound would be -1 with no pages, under its lower
  // bound of 0.
  Pal().SetShown(-1);
  if (pages.empty()) return;
  const int current = std::clamp(Tabs_->currentIndex(), 0, static_cast<int>(pages.size()) - 1);
  Tabs_->setCurrentIndex(current);
  Grid_->LoadFromPaletteStream(pages[current].Colors);
  Pal().SetShown(current);
}

void TPalettePanel::TabsResized() {
  // A tab bar changed before the window first shows does not ask its layout for room on
  // its own, and stays zero pixels high.
  Tabs_->updateGeometry();
}

// Editing_ is raised because setting the colours of the shown page may be announced as an item
// change, and the handler in the constructor would answer by loading the grid again.
void TPalettePanel::StoreGrid() {
  const QScopedValueRollback editing(Editing_, true);
  Pal().SetColors(Pal().Shown(), Grid_->SaveToPaletteStream());
}

// Runs after the tab bar has moved on, but Pal().Shown() still names the page being left. That is
// why the grid is stored first and SetShown comes last: the other way round, the old page's
// colours would be written into the new one. An index of -1, sent when the last tab goes, ends
// here without loading anything.
void TPalettePanel::TabChanged(int index) {
  if (!Closing_) StoreGrid();
  auto& pages = Shell_->Ws().Palettes.Pages;
  if (index < 0 || index >= static_cast<int>(pages.size())) return;
  Grid_->LoadFromPaletteStream(pages[index].Colors);
  Pal().SetShown(index);
  if (AutoPal_->isChecked() && Shell_->Ws().StartupDone) ViewImagesClick();
}

// The page must exist before its tab does: Caption reads it, and adding a tab to an empty bar
// makes it current at once, which calls TabChanged on that page. With other tabs present, the last
// line is what switches to the new one.
void TPalettePanel::NewClick() {
  StoreGrid();
  Shell_->Ws().Palettes.Pages.emplace_back();
  AnnounceOwnListChange();
  const int index = static_cast<int>(Shell_->Ws().Palettes.Pages.size()) - 1;
  Tabs_->addTab(Caption(index));
  TabsResized();
  Tabs_->setCurrentIndex(index);
}

void TPalettePanel::OpenClick() {
  const int shown = Pal().Shown();
  // The dialog starts near the shown palette's file or, when that page has none, near the
  // character's definition.
  const QString near = shown >= 0 && !Pal().Pages[shown].FileName.isEmpty()
                           ? Pal().Pages[shown].FileName
                           : Shell_->Ws().Definition.FileName();
  const QString path = AskOpenFileName(Shell_, this, near, QStringLiteral("ACT (*.act *.ACT)"));
  if (!path.isEmpty() && OpenFile(path)) Shell_->AddToHistory(path);
}

bool TPalettePanel::OpenFile(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  if (Shell_->Ws().BackupOnOpen) BackupFile(path);
  TPalFiles page;
  try {
    // Entries are turned round on reading because a page keeps them in the opposite order to the
    // file: the file's entry 0 becomes the page's entry 255. SavePage turns them back. The page is
    // a local until the read succeeds, so a bad file changes neither the list nor the tabs.
    page.Colors = ReverseEntries(ReadACT(path));
  } catch (const std::exception& e) {
    Shell_->ShowError(QString::fromUtf8(e.what()));
    return false;
  }
  page.FileName = path;
  page.Stamp = StampOfMetadata(path);
  // Needed before the test for a blank page below: colours set in the grid must reach the page
  // first, so that a page already worked on is not taken for an untouched one.
  StoreGrid();
  auto& pages = Shell_->Ws().Palettes.Pages;
  // The blank page the program starts with, untouched, gives way to the first file opened,
  // so the file shows at once and no black page stays beside it.
  const TPalFiles blank;
  if (pages.size() == 1 && pages[0].FileName.isEmpty() && pages[0].Colors == blank.Colors) {
    pages[0] = page;
    Pal().MarkPageSaved(0);
    AnnounceOwnListChange();
    {
      const QSignalBlocker block(Tabs_);
      Tabs_->setTabText(0, Caption(0));
    }
    TabsResized();
    // Page 0 already holds the file's colours while the grid still shows the blank ones. If
    // TabChanged stored the grid here, it would overwrite what was just read.
    Closing_ = true;  // nothing of the blank page is kept
    TabChanged(0);
    Closing_ = false;
    // TabChanged applies the palette only once StartupDone is set, so this call covers a file
    // opened during startup.
    if (AutoPal_->isChecked()) ViewImagesClick();
    return true;
  }
  pages.push_back(page);
  Pal().MarkPageSaved(static_cast<int>(pages.size()) - 1);
  AnnounceOwnListChange();
  const int index = static_cast<int>(pages.size()) - 1;
  Tabs_->addTab(Caption(index));
  TabsResized();
  // The first palette opened shows at once; later ones wait until their tab is chosen.
  if (Tabs_->count() == 1) TabChanged(0);
  return true;
}

bool TPalettePanel::SaveClick() {
  return SavePage(Tabs_->currentIndex(), false);
}

bool TPalettePanel::SaveAsClick() {
  return SavePage(Tabs_->currentIndex(), true);
}

// The loop stops at the shorter of the two lists, because pages and tabs differ in number for a
// moment: NewClick adds the page before the tab, and CloseActive erases the page first. Unnamed
// page 2 with unsaved colours reads "3*".
void TPalettePanel::MarkUnsavedTabs() {
  for (int i = 0; i < Tabs_->count() && i < Pal().Count(); ++i) {
    const QString caption = Caption(i) + (Pal().PageModified(i) ? QStringLiteral("*") : QString());
    if (Tabs_->tabText(i) != caption) Tabs_->setTabText(i, caption);
  }
}

// Only the shown page can have newer colours in the grid, so only that one is stored first. The
// page takes its new name, stamp and saved state after the write has succeeded; a failed or
// cancelled save leaves all three as they were.
bool TPalettePanel::SavePage(int index, bool askName) {
  if (index < 0 || index >= Pal().Count()) return false;
  if (index == Pal().Shown()) StoreGrid();
  QString path = Pal().Pages[index].FileName;
  // A name is asked for on request, for a page with no file, and when its file is no longer on
  // disk. Otherwise the known file is written over, after MayWriteOver has been given the stamp
  // taken when it was last read or saved.
  if (askName || path.isEmpty() || !QFileInfo(path).isFile()) {
    path = AskSaveFileName(Shell_, this, path, QStringLiteral("ACT (*.act)"));
    if (path.isEmpty()) return false;
  } else if (!MayWriteOver(Shell_, path, Pal().Pages[index].Stamp)) {
    return false;
  }
  try {
    // The grid writes the shown page, and starts its own undo from what it wrote.
    if (index == Pal().Shown())
      Grid_->SaveACT(path);
    else
      WriteACT(path, ReverseEntries(Pal().Pages[index].Colors));
  } catch (const std::exception& e) {
    Shell_->ShowError(QString::fromUtf8(e.what()));
    return false;
  }
  Pal().Pages[index].FileName = path;
  Pal().Pages[index].Stamp = StampOfMetadata(path);
  Pal().MarkPageSaved(index);
  Tabs_->setTabText(index, Caption(index));
  return true;
}

// The definition lists a file, not colours, so the page is saved first if it has no file or has
// unsaved changes, and a cancelled save ends the command. All checks then work on a copy of the
// definition's fields; EditFields is called once at the end, so every refusal leaves the
// definition untouched.
void TPalettePanel::AddToCharacterClick() {
  const int index = Pal().Shown();
  if (index < 0) return;
  StoreGrid();
  if ((Pal().Pages[index].FileName.isEmpty() || Pal().PageModified(index)) &&
      !SavePage(index, false))
    return;
  const QString file = Pal().Pages[index].FileName;
  const TzLang& lang = Shell_->Ws().Lang();
  TDefinitionDocument& definition = Shell_->Ws().Definition;
  const QString definitionFile = definition.FileName();
  // Listed paths are relative to the definition's folder. A definition with no file yet uses the
  // palette's own folder instead, and the line added is then the bare file name.
  const QDir folder = definitionFile.isEmpty() ? QFileInfo(file).absoluteDir()
                                               : QFileInfo(definitionFile).absoluteDir();
  TDefinition fields = definition.Fields();
  // Already listed (whatever the spelling of its path)?
  const QString canonical = QFileInfo(file).canonicalFilePath();
  // Each listed path is decoded, given forward slashes and resolved against the folder before the
  // comparison, so "pal\a.act" and "./pal/a.act" count as the same file. The note counts slots
  // from one: a match at slot 0 is reported as 1.
  for (int slot = 0; slot < fields.Palettes.size(); ++slot) {
    const QString listed =
        DecodeText(fields.Palettes[slot], definition.CodePage()).replace(u'\\', u'/');
    if (QFileInfo(folder.filePath(listed)).canonicalFilePath() != canonical) continue;
    Shell_->ShowNote(FormatText(lang.Text(QStringLiteral("zPalAlreadyListed")),
                                {QFileInfo(file).fileName(), QString::number(slot + 1)}),
                     8000);
    return;
  }
  constexpr int kDefinitionSlots = 12;
  if (fields.Palettes.size() >= kDefinitionSlots) {
    Shell_->ShowError(lang.Text(QStringLiteral("zPalListFull")));
    return;
  }
  const QString line = folder.relativeFilePath(file);
  // The definition is kept in its own code page, which may lack a character of the path. The
  // palette is then refused with a message naming the first such character, rather than listed
  // under a damaged name.
  const std::optional<QByteArray> encoded = EncodeText(line, definition.CodePage());
  if (!encoded) {
    Shell_->ShowError(
        RefusedCharacterText(FirstUnencodable(line, definition.CodePage()), definition.CodePage()));
    return;
  }
  fields.Palettes << *encoded;
  definition.EditFields(fields);
  Shell_->ShowNote(FormatText(lang.Text(QStringLiteral("zPalAdded")),
                              {line, QString::number(fields.Palettes.size())}),
                   8000);
}

// The grid is stored before the question, so that ConfirmReplace judges the colours as they are
// now. From there on Closing_ is up: removing the tab can fire TabChanged, which would otherwise
// store the closed page's colours into a neighbour.
void TPalettePanel::CloseActive() {
  const int index = Tabs_->currentIndex();
  auto& pages = Shell_->Ws().Palettes.Pages;
  if (index < 0 || index >= static_cast<int>(pages.size())) return;
  StoreGrid();
  if (!Shell_->ConfirmReplace(TDocKind::Palette, index)) return;
  Closing_ = true;
  pages.erase(pages.begin() + index);
  AnnounceOwnListChange();
  // Erasing moves later pages down by one, so the old shown index no longer names the same page.
  Pal().SetShown(-1);
  Tabs_->removeTab(index);
  TabsResized();
  Closing_ = false;
  if (!pages.empty()) {
    // The left neighbour takes over: closing tab 3 shows tab 2, and closing tab 0 shows the one
    // that moved into its place. With signals blocked, the grid and the shown index must be set
    // here.
    const int next = std::max(0, index - 1);
    const QSignalBlocker block(Tabs_);
    Tabs_->setCurrentIndex(next);
    Grid_->LoadFromPaletteStream(pages[next].Colors);
    Pal().SetShown(next);
  }
}

// Takes the colours from the grid, not from the page, so edits not yet stored are applied too.
void TPalettePanel::ViewImagesClick() {
  Shell_->Ws().Sprites.SetCurrentPalette(Grid_->SaveToPaletteStream());
}

void TPalettePanel::FromImageClick() {
  const TSpriteDocument& doc = Shell_->Ws().Sprites;
  if (!doc.Valid()) return;
  const TSFFSprite& s = doc.Current();
  if (s.SamePalette())
    Grid_->LoadFromPaletteStream(doc.CurrentPalette);
  else if (s.HasPayload() && s.Payload.size() >= 768)
    Grid_->LoadFromPaletteStream(s.Payload.right(768));
}

// A sprite that shared its palette gets one of its own: 768 bytes are appended and the flag is
// cleared, and the two must go together, since the flag tells readers such as FromImageClick where
// to look. A sprite that already has a palette gets it replaced in place, so its size stays the
// same.
void TPalettePanel::IntoImageClick() {
  TSpriteDocument& doc = Shell_->Ws().Sprites;
  if (!doc.Valid()) return;
  TSFFSprite& s = doc.Current();
  if (!s.HasPayload()) {
    QMessageBox::information(this, ProductName(), Shell_->Msg()[QStringLiteral("zPalSprLnk")]);
    return;
  }
  const QByteArray palette = Grid_->SaveToPaletteStream();
  if (s.SamePalette()) {
    s.Payload.append(palette);
    s.SetSamePaletteFlag(false);
  } else if (HasPaletteTrailer(s.Payload)) {
    s.Payload.replace(s.Payload.size() - 768, 768, palette);
  }
  // The payload was changed directly through the reference, so listeners have to be told about the
  // sprite here.
  doc.Announce(TChangeKind::Item, doc.Position);
}

// Cells run from 0 to 255. A cancelled dialog returns an invalid colour, and the cell then stays
// as it was.
void TPalettePanel::DefineColor(int cell) {
  if (cell < 0 || cell > 255) return;
  const QColor chosen = QColorDialog::getColor(Grid_->ColorAt(cell), this);
  if (!chosen.isValid()) return;
  Grid_->SetColor(cell, chosen);
  StoreGrid();
}

void TPalettePanel::ReloadClick() {
  auto& pages = Shell_->Ws().Palettes.Pages;
  const int index = Tabs_->currentIndex();
  if (index < 0 || index >= static_cast<int>(pages.size())) return;
  const QString& name = pages[index].FileName;
  if (name.isEmpty() || !QFileInfo(name).isFile()) return;
  // Brings unsaved edits into the page so that ConfirmReplace can take them into account before
  // they are dropped.
  StoreGrid();
  if (!Shell_->ConfirmReplace(TDocKind::Palette, index)) return;
  try {
    // If the read throws, the assignment never happens and the page keeps its colours.
    pages[index].Colors = ReverseEntries(ReadACT(name));
  } catch (const std::exception& e) {
    Shell_->ShowError(QString::fromUtf8(e.what()));
    return;
  }
  pages[index].Stamp = StampOfMetadata(name);
  Pal().MarkPageSaved(index);
  // The page was changed directly, so the grid must be loaded by hand; a later StoreGrid would
  // otherwise put the old colours back over the reloaded ones.
  Grid_->LoadFromPaletteStream(pages[index].Colors);
  Pal().SetShown(index);
  if (AutoPal_->isChecked()) ViewImagesClick();
}

void TPalettePanel::ApplyEffect(int number) {
  // Through SetColors, which keeps the undo copy; the sprites change when the palette
  // is applied to them.
  Grid_->SetColors(ApplyColorEffect(Grid_->Colors(), number));
  StoreGrid();
}

void TPalettePanel::PalFxClick() {
  // Presets are the user's own, kept where the program writes (the program folder when
  // writable).
  TPalFxForm form(this, Shell_->Ws().LanguageFile, Shell_->DesignView()->Picture(),
                  Shell_->Ws().UserDir());
  // Until the script editor can take it at its caret, the text goes to the clipboard.
  connect(&form, &TPalFxForm::SendText, this, [this](const QStringList& lines) {
    // Every line ends with CR LF, the last one too: "a" and "b" become "a\r\nb\r\n".
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) +
                                          QStringLiteral("\r\n"));
    Shell_->SetStatus(0, QStringLiteral("PalFX: copied to the clipboard"));
  });
  form.exec();
}

void TPalettePanel::SwapClick() {
  Grid_->SwapSelected();
  StoreGrid();
}

// The button reports through toggled, which setChecked also fires, hence the blocker. The menu
// item reports through triggered, which setChecked does not fire, so it needs none. PickAction_ is
// null until FillMenu has run.
void TPalettePanel::SetPicking(bool armed) {
  // The button and the menu item show the same state, whichever armed it.
  {
    const QSignalBlocker quiet(PegaCor_);
    PegaCor_->setChecked(armed);
  }
  if (PickAction_) PickAction_->setChecked(armed);
  Shell_->DesignView()->SetTool(armed ? TDesignArea::TTool::Picker : TDesignArea::TTool::None);
}

// Disarms before anything else, so one click uses up the picker even when it falls outside the
// picture.
void TPalettePanel::PickPixel(const QPoint& pixel) {
  SetPicking(false);
  const QImage& picture = Shell_->DesignView()->Picture();
  if (!picture.valid(pixel)) return;
  // The nearest entry of the picture's own palette; true-colour pictures use the current
  // palette.
  QVector<QRgb> table = picture.colorTable();
  if (picture.format() != QImage::Format_Indexed8 || table.isEmpty())
    table = PaletteToColorTable(Shell_->Ws().Sprites.CurrentPalette);
  const int best = NearestColorIndex(table, picture.pixel(pixel));
  // The grid numbers its cells from the opposite end to the picture's colours: colour 0 is cell
  // 255, and colour 10 is cell 245.
  Grid_->SelectIndex(255 - best);
}

void TPalettePanel::DefineSelectedColor() {
  if (Grid_->LastClick() != TCellClick::Range) {
    DefineColor(Grid_->SelectedCell());
    return;
  }
  // Both ends of the gradient are asked for before the grid is touched, so cancelling either
  // dialog changes nothing.
  const QColor from = QColorDialog::getColor(Grid_->ColorAt(Grid_->RangeStart()), this);
  if (!from.isValid()) return;
  const QColor to = QColorDialog::getColor(Grid_->ColorAt(Grid_->RangeEnd()), this);
  if (!to.isValid()) return;
  Grid_->Gradient(from, to);
  StoreGrid();
}

void TPalettePanel::FillMenu(QMenu* menu) {
  auto add = [this, menu](const char* name, const char* key, const char* caption, auto slot) {
    return MenuItem(menu, this, name, key, caption, slot);
  };
  add("PalNewItem", "zNew", "New", &TPalettePanel::NewClick);
  add("PalOpenItem", "zOpen", "Open...", &TPalettePanel::OpenClick);
  add("PalSaveItem", "zSave", "Save", &TPalettePanel::SaveClick);
  add("PalSaveAsItem", "zSaveAs", "Save As...", &TPalettePanel::SaveAsClick);
  menu->addSeparator();
  add("TrocaCorItem", "zTrocaCor", "Swap Selected Colors", &TPalettePanel::SwapClick);
  // The slot given here does nothing; the connection below passes the item's new check state to
  // SetPicking.
  PickAction_ = add("SelCorImgItem", "zSelCorImg", "Pick Color from Image", [] {});
  PickAction_->setCheckable(true);
  connect(PickAction_, &QAction::triggered, this, &TPalettePanel::SetPicking);
  add("DefSelCorItem", "zDefSelCor", "Set Selected Color...", &TPalettePanel::DefineSelectedColor);
  QMenu* effects = menu->addMenu(QStringLiteral("Color Effects"));
  effects->setObjectName(QStringLiteral("ColorEffectMenu"));
  BindText(effects, "zColorEffect");
  // The order is that of the effect numbers: entry n - 1 names effect n, so "zMono" at index 5
  // runs ApplyEffect(6). Each action captures n by value, since the loop variable is gone by the
  // time it is clicked.
  const char* const kEffectKeys[kColorEffectCount] = {"zRedBlue", "zBlueGreen",  "zGreenRed",
                                                      "zClarear", "zEscurecer",  "zMono",
                                                      "zFire",    "zBlueShadow", "zPedra"};
  for (int n = 1; n <= kColorEffectCount; ++n) {
    QAction* a = effects->addAction(QString::fromLatin1(kEffectKeys[n - 1]));
    a->setObjectName(QStringLiteral("ColorEffect%1").arg(n));
    BindText(a, kEffectKeys[n - 1]);
    connect(a, &QAction::triggered, this, [this, n] { ApplyEffect(n); });
  }
  add("PalFXItem", "zPalFX", "PalFX Editor...", &TPalettePanel::PalFxClick);
  menu->addSeparator();
  add("PalAddToCharItem", "zPalAddToChar", "Add to Character", &TPalettePanel::AddToCharacterClick);
  menu->addSeparator();
  add("AbrPalImgItem", "zAbrPalImg", "Palette from Image", &TPalettePanel::FromImageClick);
  add("ViewImgPalItem", "zViewImgPal", "View Images with Palette", &TPalettePanel::ViewImagesClick);
  add("SaveInImgItem", "zSaveInImg", "Save Palette into Image", &TPalettePanel::IntoImageClick);
  menu->addSeparator();
  add("PalUndoItem", "zUndo", "Undo", [this] {
    Grid_->Undo();
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
  add("PalCloseTabItem", "zCloseActive", "Close Active Tab", &TPalettePanel::CloseActive);
}
