#pragma once
// A presentation web page of the open character: a layout page from the program's
// Layouts/ folder with its placeholders filled from the definition, the portraits and the
// standing animation in every palette as GIF pictures, and the move list with each motion
// drawn as button pictures.
//
// A layout is a folder under Layouts/ holding the page (HTML with "!mv ...!" placeholders,
// matched without regard to case) and the button pictures (ButA.gif, F.gif, ...), listed by
// Layouts/Layouts.mvt one page path a line. Every text that enters the page is escaped, so a
// name such as "Kung <Fu> & Co" shows as typed. The page and its images/ folder are the
// only files written, and only in the folder the page is saved to.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TSFF;
struct TAIRAction;

inline constexpr char kHtmlLayoutList[] = "Layouts.mvt";

struct THtmlLayout {
  QString Caption;   // the line's folder part, as the layout list shows it
  QString PagePath;  // the page file, resolved under the Layouts folder; empty when missing
};

// The lines of Layouts.mvt in `layoutsFolder` (blank lines skipped; either slash). A missing
// list gives none.
QList<THtmlLayout> ReadHtmlLayouts(const QString& layoutsFolder);

struct THtmlMove {
  QString Name;    // what a player calls the move
  QString Motion;  // "~D, DF, F, x"
  bool Checked = true;
};

// The moves of a command file's lines, in file order, every one checked; see CmdSummary.h
// for how each name is found. The bytes are shown as Windows-1252 text.
QList<THtmlMove> HtmlMoves(const QList<QByteArray>& commandLines);

// The texts the page's text placeholders take, plain (escaped when they go in).
struct THtmlTexts {
  QString DisplayName;
  QString TitleName, TitleDate, TitleVersion, TitleAuthor;  // captions, a blank follows each
  QString CharName, CharDate, MugenVersion, Author;
  QString TitleAnim, TitleCommands, TitleText;
  QStringList TextLines;  // each line followed by <br>
  QString TitleEmail, TitleHomepage, Email, Homepage;
};

// Replaces, in this order and ignoring case, "<title>" (kept, the display name after it),
// "!mv displayname!", "!mv titlename!", "!mv titledate!", "!mv titleversion!",
// "!mv titleauthor!", "!mv charname!", "!mv chardate!", "!mv mugenversion!",
// "!mv author!", "!mv titleanim!", "!mv titlecomm!", "!mv titletext!", "!mv text!",
// "!mv titleemail!", "!mv titlehomepage!", "!mv email!" and "!mv homepage!".
QString FillHtmlTexts(QString page, const THtmlTexts& texts);
// A layout marks a part that only makes sense with a value ("<!--mv if email-->" up to
// "<!--mv end email-->"): with the value present only the marks go, without it the whole part.
// Layouts without marks are filled as they are.
QString KeepOptionalPart(QString page, const QString& field, bool present);

// Every occurrence of `placeholder` replaced by `html`, ignoring case.
QString ReplacePlaceholder(QString page, const QString& placeholder, const QString& html);

// The button pictures of a layout: token, picture in the layout folder, picture written to
// images/, and its size on the page.
struct THtmlButton {
  const char* Token;
  const char* Source;
  const char* Target;
  int Width, Height;
};
extern const THtmlButton kHtmlButtons[15];

// `<img src="images/NAME" width="W" height="H" alt="ALT">`.
QString HtmlImageTag(const QString& fileName, int width, int height, const QString& alt);

// The motion with each button and direction token drawn by its picture ("UB" before "U"
// and "B"; a token never spans a comma) and its commas left out; modifiers, digits and
// blanks stay as (escaped) text.
QString MotionHtml(const QString& motion);

// The checked moves: the name (in <strong> when `boldNames`) and <br>, then the motion and
// <hr> when `lines`, else <br>.
QString MovesHtml(const QList<THtmlMove>& moves, bool boldNames, bool lines);

// What the page shows of the character besides its texts.
struct THtmlCharacter {
  const TSFF* Sprites = nullptr;
  QByteArray CurrentPalette;             // image order; the portraits are drawn with it
  const TAIRAction* Standing = nullptr;  // action 0, or none
  QStringList PaletteFiles;              // one per palette line; empty when unresolved
};

struct THtmlExportJob {
  QString LayoutPage;  // the layout's page file
  THtmlTexts Texts;
  QList<THtmlMove> Moves;
  bool BoldNames = false;
  bool Lines = false;
};

struct THtmlExportResult {
  bool Written = false;  // the page file was written
  QStringList Problems;  // what could not be written, one sentence each
};

// Writes the page to `pageFile` and its pictures to the folder images/ beside it. Parts
// that cannot be made (no portrait, an unreadable palette, a missing button picture) are
// left out and named in Problems; nothing is written when the layout page cannot be read or
// the images folder would lie outside the page's folder. `progress` hears (done, total).
THtmlExportResult ExportHtml(const QString& pageFile, const THtmlExportJob& job,
                             const THtmlCharacter& character,
                             const std::function<void(int, int)>& progress = {});
