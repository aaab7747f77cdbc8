/*
 * Fills an HTML layout with a character's texts, pictures and moves, and writes the page with its
 * GIFs in an "images" folder beside it. ExportHtml runs the steps in order: texts, the two
 * portraits, the animated pictures, the button pictures, the moves, and the page file last.
 * TPageWriter makes the pictures and adds what went wrong to the result's Problems, so a failed
 * picture leaves a gap instead of ending the export. The page is built in memory by replacing
 * placeholders and by keeping or cutting the parts its comment markers enclose.
 */
#include "app/HtmlExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "animations/AnimatedGif.h"
#include "app/CmdSummary.h"
#include "app/Definition.h"
#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "palettes/act2.h"
#include "scripts/CodePage.h"
#include "sprites/Sff.h"
#include "sprites/SprImage.h"

namespace {

// Turns markup characters and double quotes into entities, so a name with "<" shows as typed and
// one with a quote cannot end the alt attribute it stands in.
QString Escaped(const QString& text) {
  return text.toHtmlEscaped();
}

// "kfm/page.htm" gives "kfm"; a line without a slash comes back whole. Backslashes must have been
// turned into slashes before.
QString FolderPart(const QString& line) {
  const qsizetype slash = line.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? line : line.left(slash);
}

// Whether `inner` (an existing folder) lies in `outer` or is it, links followed.
bool FolderInside(const QString& inner, const QString& outer) {
  // The canonical path is empty for a folder that does not exist, which makes the answer false.
  // Comparing with a closing slash keeps "/site2" from passing as inside "/site".
  const QString in = QFileInfo(inner).canonicalFilePath();
  const QString out = QFileInfo(outer).canonicalFilePath();
  return !in.isEmpty() && !out.isEmpty() &&
         (in == out ||
          in.startsWith(out.endsWith(QLatin1Char('/')) ? out : out + QLatin1Char('/')));
}

// Writes the page's pictures and returns the HTML that shows them. It holds a reference to the
// caller's result, so it must not outlive it.
class TPageWriter {
 public:
  TPageWriter(const QString& imagesFolder, THtmlExportResult& result)
      : Images_(imagesFolder), Result_(result) {}

  // Writes images/<name>; a failure is named among the problems.
  bool Write(const QString& name, const QByteArray& bytes) {
    const QString error = WriteWholeFile(QDir(Images_).filePath(name), bytes);
    if (error.isEmpty()) return true;
    Result_.Problems << error;
    return false;
  }

  // The portrait (group 9000, `image`) as a GIF whose colour 0 shows the page behind it.
  QString Portrait(const THtmlCharacter& character, int image, const QString& name,
                   const QString& alt) {
    const TSFF* sff = character.Sprites;
    // A character without sprites and a missing sprite both end up as a null picture, reported
    // once below.
    const int at = sff ? sff->Find(9000, image) : -1;
    const QImage picture = at < 0 ? QImage() : sff->DisplayImage(at, character.CurrentPalette);
    if (picture.isNull()) {
      Result_.Problems << QStringLiteral("The character has no sprite 9000,%1: %2 was left out.")
                              .arg(image)
                              .arg(name);
      return {};
    }
    try {
      // Write has already noted its own failure, so there is nothing to add here; the empty answer
      // keeps a tag for a missing file off the page.
      if (!Write(name, EncodeGIF(picture, 0))) return {};
    } catch (const std::runtime_error& e) {
      Result_.Problems << QString::fromLocal8Bit(e.what());
      return {};
    }
    return HtmlImageTag(name, picture.width(), picture.height(), alt);
  }

  // The standing action in each palette, six pictures a line.
  QString Animations(const THtmlCharacter& character, const QString& alt,
                     const std::function<void(int)>& step) {
    QString html;
    // Counts the pictures on the page, not the palettes tried, so a skipped palette leaves no hole
    // in the first line of six.
    int written = 0;
    for (int n = 0; n < character.PaletteFiles.size(); ++n) {
      // Called before the checks, so progress also moves on for palettes that are skipped.
      step(n);
      const QString& file = character.PaletteFiles[n];
      if (file.isEmpty()) {
        // Messages count palettes from 1 while the files count from 0: palette 1 is drawn in
        // "anim0.gif".
        Result_.Problems
            << QStringLiteral("Palette %1 names no file: its picture was left out.").arg(n + 1);
        continue;
      }
      try {
        const QByteArray palette = ReverseEntries(ReadACT(file));
        const TGifAnimation animation =
            BuildGifAnimation(*character.Standing, *character.Sprites, palette);
        if (animation.IsEmpty()) {
          Result_.Problems << QStringLiteral(
              "Action 0 has fewer than two frames: no animated pictures were made.");
          // Leaves the loop for good: the standing action is the same for every palette, so going
          // on would only repeat the message.
          return html;
        }
        const QString name = QStringLiteral("anim%1.gif").arg(n);
        if (!Write(name, EncodeAnimatedGif(animation))) continue;
        // The seventh picture starts a new line.
        if (written == 6) html += QStringLiteral("<br>\r\n");
        html += QStringLiteral("&nbsp;") +
                HtmlImageTag(name, animation.Screen.width(), animation.Screen.height(), alt);
        ++written;
      } catch (const std::runtime_error& e) {
        // An exception costs only this palette its picture; the loop goes on with the next.
        Result_.Problems << QString::fromLocal8Bit(e.what());
      }
    }
    return html;
  }

  // The layout's button pictures that exist, copied under their page names.
  void Buttons(const QString& layoutFolder) {
    for (const THtmlButton& button : kHtmlButtons) {
      const QString source =
          ResolvePathIgnoringCase(layoutFolder, QString::fromLatin1(button.Source));
      QFile file(source);
      // An empty source means that no file matched in any letter case.
      if (source.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        Result_.Problems << QStringLiteral("The layout has no button picture %1.")
                                .arg(QString::fromLatin1(button.Source));
        continue;
      }
      // The result can be ignored because Write records a failure itself.
      Write(QString::fromLatin1(button.Target), file.readAll());
    }
  }

 private:
  QString Images_;
  THtmlExportResult& Result_;
};

}  // namespace

// Each row holds the token in a motion, the picture's name in the layout folder, its name under
// "images", and the width and height for its tag. Tokens are case-sensitive: "b" and "B" are
// different rows. Target names must stay distinct even when case is ignored, hence "b2.gif" for
// "B" beside "b.gif" for "b". The order of rows does not matter to MotionHtml, which picks the
// longest match.
const THtmlButton kHtmlButtons[15] = {
    {"c", "ButC.gif", "c.gif", 29, 25}, {"s", "ButS.gif", "s.gif", 30, 30},
    {"a", "ButA.gif", "a.gif", 29, 25}, {"b", "ButB.gif", "b.gif", 29, 25},
    {"x", "ButX.gif", "x.gif", 29, 25}, {"y", "ButY.gif", "y.gif", 29, 25},
    {"z", "ButZ.gif", "z.gif", 29, 25}, {"UB", "Ub.gif", "ub.gif", 20, 20},
    {"UF", "UF.gif", "uf.gif", 20, 20}, {"DF", "DF.gif", "df.gif", 20, 20},
    {"DB", "DB.gif", "db.gif", 20, 20}, {"U", "U.gif", "u.gif", 20, 20},
    {"F", "F.gif", "f.gif", 20, 20},    {"D", "d.gif", "d.gif", 20, 20},
    {"B", "B.gif", "b2.gif", 20, 20},
};

QList<THtmlLayout> ReadHtmlLayouts(const QString& layoutsFolder) {
  QList<THtmlLayout> layouts;
  QFile file(QDir(layoutsFolder).filePath(QLatin1String(kHtmlLayoutList)));
  // Without a readable list file there are simply no layouts.
  if (!file.open(QIODevice::ReadOnly)) return layouts;
  for (const QByteArray& bytes : SplitLines(file.readAll())) {
    QString line = QString::fromUtf8(TrimText(bytes));
    if (line.isEmpty()) continue;
    line.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A page that is not found on disk is still listed, with an empty path.
    layouts.append({FolderPart(line), ResolvePathIgnoringCase(layoutsFolder, line)});
  }
  return layouts;
}

QList<THtmlMove> HtmlMoves(const QList<QByteArray>& commandLines) {
  const TCmdSummary summary = SummarizeCommands(commandLines);
  // The move names are shown in the command file's code page.
  const TCodePage page = DetectCodePage(commandLines.join('\n'));
  QList<THtmlMove> moves;
  // Labels and Motions run in parallel: the same index in both describes one move. Each move
  // starts out checked, so MovesHtml shows it until it is unchecked.
  for (qsizetype i = 0; i < summary.Labels.size(); ++i)
    moves.append({DecodeText(summary.Labels[i], page), DecodeText(summary.Motions[i], page), true});
  return moves;
}

QString ReplacePlaceholder(QString page, const QString& placeholder, const QString& html) {
  // The search resumes behind the inserted text. With a placeholder at 10 and 5 characters put in,
  // it goes on from 15. Starting again at 10 would never end for the "<title>" entry of
  // FillHtmlTexts, whose replacement contains the placeholder itself.
  for (qsizetype at = page.indexOf(placeholder, 0, Qt::CaseInsensitive); at >= 0;
       at = page.indexOf(placeholder, at + html.size(), Qt::CaseInsensitive))
    page.replace(at, placeholder.size(), html);
  return page;
}

QString KeepOptionalPart(QString page, const QString& field, bool present) {
  const QString start = QStringLiteral("<!--mv if %1-->").arg(field);
  const QString end = QStringLiteral("<!--mv end %1-->").arg(field);
  // Handles every part marked for this field. After each pass the following text has moved up to
  // or behind `at`, so the search goes on from there without skipping any.
  for (qsizetype at = page.indexOf(start, 0, Qt::CaseInsensitive); at >= 0;
       at = page.indexOf(start, at, Qt::CaseInsensitive)) {
    const qsizetype close = page.indexOf(end, at + start.size(), Qt::CaseInsensitive);
    if (close < 0) break;  // an unclosed part stays as the layout wrote it
    if (present) {
      // The end marker goes first; removing the start marker before it would shift the text and
      // make `close` wrong.
      page.remove(close, end.size());
      page.remove(at, start.size());
    } else {
      // Cuts both markers and what lies between. For the field "text" the markers are 17 and 18
      // characters long; with `at` 10 and five characters inside, `close` is 32 and 32 + 18 - 10 =
      // 40 characters go.
      page.remove(at, close + end.size() - at);
    }
  }
  return page;
}

QString FillHtmlTexts(QString page, const THtmlTexts& t) {
  const QString blank = QStringLiteral(" ");
  QString text;
  // Each line is escaped before its break is added, so the breaks stay markup. That is why the
  // "!mv text!" entry below must not be escaped again.
  for (const QString& line : t.TextLines) text += Escaped(line) + QStringLiteral("<br>");
  // Parts the layout marks optional go when the author left their field empty.
  const std::pair<const char*, bool> optional[] = {
      {"charname", !t.CharName.isEmpty()},
      {"chardate", !t.CharDate.isEmpty()},
      {"mugenversion", !t.MugenVersion.isEmpty()},
      {"author", !t.Author.isEmpty()},
      {"text", !text.isEmpty()},
      {"email", !t.Email.isEmpty()},
      {"homepage", !t.Homepage.isEmpty()},
  };
  for (const auto& [field, present] : optional)
    page = KeepOptionalPart(std::move(page), QString::fromLatin1(field), present);
  // The title entry keeps the layout's own tag and puts the name right after it. Matching ignores
  // case, so "<TITLE>" is found as well.
  const std::pair<const char*, QString> fills[] = {
      {"<title>", QStringLiteral("<title>") + Escaped(t.DisplayName)},
      {"!mv displayname!", Escaped(t.DisplayName)},
      {"!mv titlename!", Escaped(t.TitleName) + blank},
      {"!mv titledate!", Escaped(t.TitleDate) + blank},
      {"!mv titleversion!", Escaped(t.TitleVersion) + blank},
      {"!mv titleauthor!", Escaped(t.TitleAuthor) + blank},
      {"!mv charname!", Escaped(t.CharName)},
      {"!mv chardate!", Escaped(t.CharDate)},
      {"!mv mugenversion!", Escaped(t.MugenVersion)},
      {"!mv author!", Escaped(t.Author)},
      {"!mv titleanim!", Escaped(t.TitleAnim)},
      {"!mv titlecomm!", Escaped(t.TitleCommands) + QStringLiteral(":")},
      {"!mv titletext!", Escaped(t.TitleText)},
      {"!mv text!", text},
      {"!mv titleemail!", Escaped(t.TitleEmail)},
      {"!mv titlehomepage!", Escaped(t.TitleHomepage)},
      {"!mv email!", Escaped(t.Email)},
      {"!mv homepage!", Escaped(t.Homepage)},
  };
  for (const auto& [placeholder, html] : fills)
    page = ReplacePlaceholder(std::move(page), QString::fromLatin1(placeholder), html);
  return page;
}

QString HtmlImageTag(const QString& fileName, int width, int height, const QString& alt) {
  // The alt text is filled in last on purpose: each arg() call replaces the lowest marker left, so
  // a "%1" within a name put in earlier would be taken for a marker by the next call.
  return QStringLiteral("<img src=\"images/%1\" width=\"%2\" height=\"%3\" alt=\"%4\">")
      .arg(fileName)
      .arg(width)
      .arg(height)
      .arg(Escaped(alt));
}

QString MotionHtml(const QString& motion) {
  // The commas only part the steps; they are not drawn. A step never reaches across one:
  // "D,F" is down then forward, not the diagonal "DF". No two tokens overlap (the second
  // letter of a direction pair never starts another), so taking the longest token at each
  // place gives what replacing the tokens one kind after the other would.
  const QString& flat = motion;
  QString html;
  // Gathers characters that match no token until the next picture, so that they are escaped as one
  // run and keep their place between the pictures.
  QString text;
  for (qsizetype i = 0; i < flat.size();) {
    if (flat[i] == QLatin1Char(',')) {
      ++i;
      continue;
    }
    // In "D,DF,x" the first "D" stands alone because a comma follows. At index 2 both "D" and "DF"
    // match and the longer one wins, then "x" matches at 5: three pictures, with the commas
    // dropped.
    const THtmlButton* found = nullptr;
    for (const THtmlButton& button : kHtmlButtons) {
      const QLatin1StringView token(button.Token);
      if (flat.mid(i, token.size()) == token &&
          (!found || token.size() > qsizetype(qstrlen(found->Token))))
        found = &button;
    }
    if (!found) {
      text += flat[i++];
      continue;
    }
    html += Escaped(text);
    text.clear();
    html += HtmlImageTag(QString::fromLatin1(found->Target), found->Width, found->Height,
                         QString::fromLatin1(found->Token));
    i += qstrlen(found->Token);
  }
  // Text after the last picture is still waiting here and would be lost without this.
  return html + Escaped(text);
}

QString MovesHtml(const QList<THtmlMove>& moves, bool boldNames, bool lines) {
  QString html;
  for (const THtmlMove& move : moves) {
    // With no move checked the result stays empty, which makes ExportHtml cut the layout's
    // commands part.
    if (!move.Checked) continue;
    const QString name = Escaped(move.Name);
    html += boldNames ? QStringLiteral("<strong>") + name + QStringLiteral("</strong><br>")
                      : name + QStringLiteral("<br>");
    html += MotionHtml(move.Motion) + (lines ? QStringLiteral("<hr>") : QStringLiteral("<br>"));
    html += QStringLiteral("\r\n");
  }
  return html;
}

THtmlExportResult ExportHtml(const QString& pageFile, const THtmlExportJob& job,
                             const THtmlCharacter& character,
                             const std::function<void(int, int)>& progress) {
  THtmlExportResult result;
  QFile layout(job.LayoutPage);
  if (job.LayoutPage.isEmpty() || !layout.open(QIODevice::ReadOnly)) {
    result.Problems << QStringLiteral("The layout page \"%1\" cannot be read; nothing was written.")
                           .arg(job.LayoutPage);
    return result;
  }
  QString page = FillHtmlTexts(QString::fromUtf8(layout.readAll()), job.Texts);

  const QString pageFolder = QFileInfo(pageFile).absolutePath();
  const QString images = QDir(pageFolder).filePath(QStringLiteral("images"));
  // The folder is made first because FolderInside can only resolve folders that exist. An "images"
  // that is already there may be a link, and the pictures would then land wherever it leads.
  if (!QDir().mkpath(images) || !FolderInside(images, pageFolder)) {
    result.Problems << QStringLiteral(
                           "The folder \"%1\" cannot be made there, or leads out of the page's "
                           "folder; nothing was written.")
                           .arg(images);
    return result;
  }
  TPageWriter writer(images, result);
  const bool animated = character.Sprites && character.Standing;
  // Two portraits, one step for each palette, and one for the page. Six palettes give 9: steps 0
  // and 1, then 2 to 7, 8 before the page is written and 9 after it.
  const int total = 2 + (animated ? static_cast<int>(character.PaletteFiles.size()) : 0) + 1;
  const auto step = [&](int done) {
    // The callback may be empty, and calling an empty std::function would throw.
    if (progress) progress(done, total);
  };

  const QString name = job.Texts.DisplayName;
  step(0);
  page = ReplacePlaceholder(std::move(page), QStringLiteral("!mv bigimage!"),
                            writer.Portrait(character, 1, QStringLiteral("big.gif"), name));
  step(1);
  page = ReplacePlaceholder(std::move(page), QStringLiteral("!mv miniimage!"),
                            writer.Portrait(character, 0, QStringLiteral("mini.gif"), name));
  // A part with nothing to show leaves its place empty rather than the placeholder.
  QString anims;
  // Only one reason is reported, with missing palettes named before a missing action. Animations
  // dereferences Standing and Sprites unchecked, so it may run only when `animated` holds.
  if (character.PaletteFiles.isEmpty())
    result.Problems << QStringLiteral(
        "The character has no palettes: no animated pictures were made.");
  else if (!animated)
    result.Problems << QStringLiteral(
        "The character has no action 0: no animated pictures were made.");
  else
    anims = writer.Animations(character, name, [&](int n) { step(2 + n); });
  page = KeepOptionalPart(std::move(page), QStringLiteral("anims"), !anims.isEmpty());
  page = ReplacePlaceholder(std::move(page), QStringLiteral("!mv anims!"), anims);
  // The button pictures come from the folder of the layout page, and are copied only when the job
  // has moves to draw.
  if (!job.Moves.isEmpty()) writer.Buttons(QFileInfo(job.LayoutPage).absolutePath());
  const QString moves = MovesHtml(job.Moves, job.BoldNames, job.Lines);
  page = KeepOptionalPart(std::move(page), QStringLiteral("commands"), !moves.isEmpty());
  page = ReplacePlaceholder(std::move(page), QStringLiteral("!mv commands!"), moves);
  // Named from the total rather than counted on, since the animation steps may have been skipped
  // or cut short.
  step(total - 1);
  const QString error = WriteWholeFile(pageFile, page.toUtf8());
  if (!error.isEmpty()) {
    result.Problems << error;
    return result;
  }
  // Set only once the page itself is on disk. Problems may still list pictures that were left out,
  // so both need to be looked at.
  result.Written = true;
  step(total);
  return result;
}
