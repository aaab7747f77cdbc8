// The sprite page's picture commands: replace, save, save all, convert to 8-bit, and
// export to / build from a sprite definition text.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "app/FileWrite.h"
#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/ErrorBox.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/ProgressWindow.h"
#include "app/ui/Shell.h"
#include "app/ui/YesNoForm.h"
#include "sprites/SffExport.h"
#include "sprites/SprImage.h"
#include "sprites/SpriteDocument.h"
#include "sprites/gfx_pcx.h"
#include "sprites/ui/AddImagesDialog.h"
#include "sprites/ui/SpritePage.h"

namespace {

// Reads what() as UTF-8, which is how toStdString() encodes the messages thrown in these commands.
void ShowError(QWidget* parent, const std::exception& e) {
  ShowErrorBox(parent, QString::fromUtf8(e.what()));
}

// The export format: the program's own definition text, or the sprite-maker text.
std::optional<bool> AskSpriteMakerFormat(QWidget* parent, const QString& languageFile) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ExportFormatDialog"));
  BindText(&dialog, "zExpFormat");
  auto* prompt = Named(new QLabel, "EscExp", "zEscExp");
  auto* own = new QRadioButton(QStringLiteral("Morvane (*.mvd)"));
  own->setObjectName(QStringLiteral("RB1"));
  auto* maker = new QRadioButton(QStringLiteral("SPR Maker (*.txt)"));
  maker->setObjectName(QStringLiteral("RB2"));
  auto* warning = Named(new QLabel, "NotSprMaker", "zNotSprMaker");
  warning->setWordWrap(true);
  own->setChecked(true);
  QDialogButtonBox* buttons = OkCancelButtons(&dialog);
  auto* layout = new QVBoxLayout(&dialog);
  for (QWidget* w : std::initializer_list<QWidget*>{prompt, own, maker, warning})
    layout->addWidget(w);
  layout->addWidget(buttons);
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // True means the sprite-maker text, false the program's own. Cancel is the empty optional, so a
  // caller must test the optional itself before its value.
  return maker->isChecked();
}

}  // namespace

void TSpritePage::OpenImgClick() {
  if (Shell_->SpriteEditRefused()) return;
  if (!Doc().Valid()) return;
  const QString path =
      AskOpenFileName(Shell_, this, QString(),
                      QStringLiteral("PCX, BMP, PNG (*.pcx *.bmp *.png *.PCX *.BMP *.PNG)"));
  if (!path.isEmpty()) ReplacePicture(path);
}

// Puts the picture in the file into the current sprite and returns whether that happened. Pending
// edits are committed first, because the import takes the sprite's group and image and a number
// still being typed has to count. The sprite itself changes only after the file has been read in
// full.
bool TSpritePage::ReplacePicture(const QString& path) {
  if (Shell_->SpriteEditRefused()) return false;
  CommitPendingEdits();
  TSpriteDocument& doc = Doc();
  if (!doc.Valid()) return false;
  TSFFSprite& s = doc.Current();
  const QString ext = QFileInfo(path).suffix().toLower();
  // Filled apart from the sprite, so that a file that cannot be read or decoded leaves the old
  // picture in place.
  QByteArray payload;
  try {
    if (ext == QLatin1String("bmp") || ext == QLatin1String("png")) {
      payload = ImportSpriteFile(path, s.Group(), s.Image()).Payload;
    } else {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1").arg(path).toStdString());
      payload = file.readAll();
      // With this option on, the PCX goes through a load and a save; otherwise the file's bytes
      // are stored exactly as they are.
      if (Shell_->Ws().Config.Convert24) {
        TPCXFile pcx;
        pcx.LoadFromBytes(payload);
        payload = pcx.SaveToBytes();
      }
    }
  } catch (const std::exception& e) {
    ShowError(this, e);
    return false;
  }
  s.Payload = payload;
  // The new picture carries its own palette.
  s.SetSamePaletteFlag(false);
  s.SetLinkIndex(0);
  if (s.Comment().isEmpty()) s.SetComment(FileNameComment(path));
  const TDocument::TBatch batch(doc);
  // The first sprite also sets the archive's current palette. The palette is the last 768 bytes,
  // 256 entries of 3 bytes. The batch above holds this change and the item announcement together.
  if (doc.Position == 0 && HasPaletteTrailer(payload)) doc.SetCurrentPalette(payload.right(768));
  doc.Announce(TChangeKind::Item, doc.Position);
  return true;
}

void TSpritePage::SaveImgClick() {
  TSpriteDocument& doc = Doc();
  // A linked sprite has no payload of its own, so there is nothing to save for it.
  if (!doc.Valid() || !doc.Current().HasPayload()) return;
  const QImage shown = doc.CurrentImage();
  if (shown.isNull()) return;
  QString filter;
  const QString filters = QStringLiteral("PCX (*.pcx);;BMP (*.bmp);;GIF (*.gif);;JPEG (*.jpg)");
  const QString path = AskSaveFileName(Shell_, this, QString(), filters, &filter);
  if (path.isEmpty()) return;
  // The place in the filter list, counted from 1, is cast to TPictureType, so the two orders must
  // agree: GIF is at index 2 and gives 3. A filter that is not found gives -1 + 1 = 0 and is saved
  // as PCX.
  const int type = static_cast<int>(filters.split(QStringLiteral(";;")).indexOf(filter)) + 1;
  try {
    if (type <= 1) {
      // The payload itself, completed with the palette when it has none of its own.
      QByteArray bytes = doc.Current().Payload;
      // Pictures that share the palette are stored without one, see ConvertTo8BitClick, so the
      // file would lack its colours without these bytes.
      if (doc.Current().SamePalette()) bytes += doc.CurrentPalette;
      if (const QString error = WriteWholeFile(path, bytes); !error.isEmpty())
        throw std::runtime_error(error.toStdString());
    } else {
      WritePicture(shown, path, static_cast<TPictureType>(type));
    }
  } catch (const std::exception& e) {
    ShowError(this, e);
  }
}

void TSpritePage::SaveAllImagesClick() {
  QString filter;
  const QString filters = QStringLiteral("BMP (*.bmp);;GIF (*.gif);;JPEG (*.jpg);;PCX (*.pcx)");
  const QString path = AskSaveFileName(Shell_, this, QString(), filters, &filter);
  if (path.isEmpty()) return;
  CommitPendingEdits();
  // Runs parallel to the filter list above and must keep its order. An unknown filter gives index
  // -1, which is raised to 0 and means BMP.
  const TPictureType types[] = {TPictureType::Bmp, TPictureType::Gif, TPictureType::Jpeg,
                                TPictureType::Pcx};
  const TPictureType type =
      types[std::max<qsizetype>(0, filters.split(QStringLiteral(";;")).indexOf(filter))];
  const QFileInfo info(path);
  // The name typed is only a stem: "out/hero.bmp" gives "out/hero", and each sprite's file name is
  // built from it and the sprite's index.
  const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
  TSpriteDocument& doc = Doc();
  TProgressWindow progress(this, doc.Count());
  try {
    // Runs inside the try and ahead of the loop, so if it throws, no file has been written yet.
    TPictureBudget().DrawAll(doc.Sff);
    for (int i = 0; i < doc.Count(); ++i) {
      progress.Step(i, progress.Total());
      if (!doc.Sff.Sprites[i].HasPayload()) continue;
      const QImage shown = doc.Sff.DisplayImage(i, doc.CurrentPalette);
      if (!shown.isNull())
        WritePicture(shown, SaveAllImageName(base, i, PictureExtension(type)), type);
    }
  } catch (const std::exception& e) {
    ShowError(this, e);
  }
  ShowSprite();
}

void TSpritePage::SaveSelectedImagesClick() {
  // The selection is kept as group and image pairs, not as list positions, so each pair is looked
  // up again below and one without a sprite is skipped.
  const QList<QPair<int, int>> chosen = Doc().Chosen;
  if (chosen.isEmpty()) return;
  const QString path = AskSaveFileName(Shell_, this, QString(), QStringLiteral("PCX (*.pcx)"));
  if (path.isEmpty()) return;
  CommitPendingEdits();
  const QFileInfo info(path);
  const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
  TSpriteDocument& doc = Doc();
  TProgressWindow progress(this, static_cast<int>(chosen.size()));
  try {
    for (int n = 0; n < chosen.size(); ++n) {
      progress.Step(n, progress.Total());
      const auto [group, image] = chosen[n];
      const int at = doc.Sff.Find(group, image);
      if (at < 0) continue;
      const QImage shown = doc.Sff.DisplayImage(at, doc.CurrentPalette);
      if (shown.isNull()) continue;
      // Stem "hero" with group 200 and image 5 gives "hero-200,5.pcx". Two chosen pairs with the
      // same numbers would go to the same file.
      WritePicture(shown, QStringLiteral("%1-%2,%3.pcx").arg(base).arg(group).arg(image),
                   TPictureType::Pcx);
    }
  } catch (const std::exception& e) {
    ShowError(this, e);
  }
}

// Converts the pictures that are not yet 8-bit and leaves links and 8-bit ones as they are. The
// document is told once, after the loop, so the views do not redraw for each sprite.
void TSpritePage::ConvertTo8BitClick() {
  if (Shell_->SpriteEditRefused()) return;
  CommitPendingEdits();
  TSpriteDocument& doc = Doc();
  TProgressWindow progress(this, doc.Count());
  for (int i = 0; i < doc.Count(); ++i) {
    progress.Step(i, progress.Total());
    TSFFSprite& s = doc.Sff.Sprites[i];
    if (!s.HasPayload()) continue;
    const QImage shown = doc.Sff.DisplayImage(i, doc.CurrentPalette);
    if (shown.isNull() || shown.format() == QImage::Format_Indexed8) continue;
    // A sprite that shares the palette is matched to the current one, since its own colours will
    // not be stored; the others pass null and get a palette of their own.
    s.Payload = EncodePCX(ConvertTo8Bit(shown, s.SamePalette() ? &doc.CurrentPalette : nullptr));
    // A picture that shares the palette keeps no palette bytes of its own.
    if (s.SamePalette()) s.Payload.chop(768);
  }
  doc.Announce(TChangeKind::List);
}

void TSpritePage::ExportSpritesClick() {
  const std::optional<bool> spriteMaker = AskSpriteMakerFormat(this, Shell_->Ws().LanguageFile);
  if (!spriteMaker) return;
  const QString path = AskSaveFileName(
      Shell_, this, QString(),
      *spriteMaker ? QStringLiteral("SPR Maker (*.txt)") : QStringLiteral("Morvane (*.mvd)"));
  if (path.isEmpty()) return;
  CommitPendingEdits();
  TProgressWindow progress(this, Doc().Count());
  try {
    ExportSprites(Doc().Sff, Doc().CurrentPalette, path, *spriteMaker, progress.Callback());
  } catch (const std::exception& e) {
    ShowError(this, e);
  }
  ShowSprite();
}

void TSpritePage::BuildSpritesClick() {
  if (Shell_->SpriteEditRefused()) return;
  const QString path =
      AskOpenFileName(Shell_, this, Doc().FileName(), QStringLiteral("Morvane (*.mvd)"));
  if (!path.isEmpty()) BuildSpritesFrom(path);
}

// Builds the archive from a definition text. The edit check is repeated because this can be called
// with a path directly, without BuildSpritesClick.
void TSpritePage::BuildSpritesFrom(const QString& path) {
  if (Shell_->SpriteEditRefused()) return;
  // Pictures from outside the text's folder only when the author says so, before anything
  // is built.
  QStringList outside;
  try {
    outside = SpriteFilesOutside(path);
  } catch (const std::exception& e) {
    ShowError(this, e);
    return;
  }
  if (!outside.isEmpty() &&
      !Shell_->Ask(ProductName(),
                   FormatText(Shell_->Ws().Lang().Text(QStringLiteral("zOutsideFiles")),
                              {outside.join(QStringLiteral(", "))}),
                   TYesNoForm::kYesNo))
    return;
  TSpriteDocument& doc = Doc();
  TBuildResult result;
  {
    // The inner block closes the progress window before the document announces its changes and the
    // list of problems appears.
    TProgressWindow progress(this, 1);
    try {
      // The last argument is true only when there were outside files, and then the user has just
      // agreed to them.
      result = BuildSprites(doc.Sff, path, progress.Callback(), !outside.isEmpty());
    } catch (const ESpriteBuildError& e) {
      // This handler has to stand before the general one: it alone carries the part that was
      // built, which is kept. After another exception the result stays empty, yet the announcement
      // below still runs.
      result = e.partial;
      ShowError(this, e);
    } catch (const std::exception& e) {
      ShowError(this, e);
    }
  }
  {
    // The batch joins the new list, the palette and the position, so that the views do not show a
    // half-updated state such as an old position in a shorter list.
    const TDocument::TBatch batch(doc);
    doc.Announce(TChangeKind::List);
    if (!result.currentPalette.isEmpty()) doc.SetCurrentPalette(result.currentPalette);
    if (doc.Count() == 0) doc.Sff.Reset();
    doc.SetPosition(0);
  }
  const QStringList problems = result.missingFiles + result.refusedFiles;
  if (!problems.isEmpty())
    QMessageBox::warning(this, ProductName(), problems.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------- add images

void TSpritePage::AddImagesClick() {
  if (Shell_->SpriteEditRefused()) return;
  CommitPendingEdits();
  Workspace& ws = Shell_->Ws();
  TSpriteDocument& doc = Doc();
  // The current sprite's axis is offered as the start value for the new pictures; an empty archive
  // offers 0, 0.
  const QPoint axis = doc.Valid() ? QPoint(doc.Current().XAxis(), doc.Current().YAxis()) : QPoint();
  // First time round, the archive's own folder is the likeliest place for its pictures.
  const QString start = !ws.ImportFolder.isEmpty() ? ws.ImportFolder
                        : !ws.Sprites.FileName().isEmpty()
                            ? QFileInfo(ws.Sprites.FileName()).absolutePath()
                            : QString();
  const auto choice = AskAddImages(this, ws.LanguageFile, start, axis, ws.Config.AddEnd, &doc.Sff);
  if (!choice) return;
  ws.ImportFolder = choice->folder;
  // The number added is taken from the sprite counts before and after, so it is right even when a
  // file fails halfway: 10 sprites before and 13 after report 3.
  const int before = doc.Count();
  {
    TProgressWindow progress(this, static_cast<int>(choice->files.size()));
    try {
      AddImageFiles(doc.Sff, doc.CurrentPalette, choice->files, choice->options, doc.Position,
                    progress.Callback());
    } catch (const std::exception& e) {
      // The sprites added before the file that failed stay.
      Shell_->ShowError(QString::fromUtf8(e.what()));
    }
  }
  const int added = doc.Count() - before;
  // Pictures that share the palette were matched to the current palette, which the palette
  // panel's shown page now holds too.
  if (choice->options.shared && added > 0)
    ws.Palettes.SetColors(ws.Palettes.Shown(), doc.CurrentPalette);
  if (added > 0) doc.Announce(TChangeKind::List);
  // The count is reported even when it is 0, so an add that brought nothing in is not silent.
  Shell_->Ask(ProductName(),
              Shell_->Msg()[QStringLiteral("zTotAddSpr")].replace(QLatin1String("%d"),
                                                                  QString::number(added)),
              TYesNoForm::kOK);
  if (added > 0 && choice->options.group == 0 && !choice->options.shared)
    Shell_->Ask(ProductName(), Shell_->Msg()[QStringLiteral("zSprErr")], TYesNoForm::kOK);
}
