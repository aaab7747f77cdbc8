/*
 * Checks the HTML export from its text builders up to a whole exported site. The plain tests feed
 * literals to the functions that draw motions, list moves, fill placeholders and read layout
 * lists, or run the layouts in the source tree through them. The fixture tests load a real
 * character from the corpus folder, change Job or Character as needed, call ExportHtml and read
 * the written page and pictures back. Without the corpus folder the fixture tests are skipped, so
 * a run can pass without exporting anything.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "animations/Air.h"
#include "app/Helpers.h"
#include "app/HtmlExport.h"
#include "palettes/act2.h"
#include "sprites/Sff.h"
#include "support/TestSupport.h"

namespace {

// Expected tags come from HtmlImageTag itself, so tests using this check which picture is chosen
// and where it goes, not the markup of the tag.
QString Tag(const char* file, int w, int h, const char* alt) {
  return HtmlImageTag(QString::fromLatin1(file), w, h, QString::fromLatin1(alt));
}

TEST(HtmlExportTest, MotionsBecomeButtonPictures) {
  // Case decides the picture: B is a direction drawn with b2.gif, while b is a button drawn with
  // b.gif.
  const QString d = Tag("d.gif", 20, 20, "D"), df = Tag("df.gif", 20, 20, "DF"),
                f = Tag("f.gif", 20, 20, "F"), x = Tag("x.gif", 29, 25, "x"),
                ub = Tag("ub.gif", 20, 20, "UB"), u = Tag("u.gif", 20, 20, "U"),
                b2 = Tag("b2.gif", 20, 20, "B"), b = Tag("b.gif", 29, 25, "b"),
                a = Tag("a.gif", 29, 25, "a"), s = Tag("s.gif", 30, 30, "s");
  // Commas vanish from the output but blanks stay. Tokens have to be read before the commas go:
  // dropping them first would turn D,F into DF and draw one picture instead of two. Reading runs
  // left to right, so DFB is DF and then B, and in 30s only the s becomes a picture.
  const struct {
    const char* motion;
    QString html;
  } cases[] = {
      {"~D,DF,F,x", "~" + d + df + f + x},
      {"~D, DF, F, x", "~" + d + " " + df + " " + f + " " + x},
      // Pairs are read before single directions, and never across a pair.
      {"UB,U,B,b", ub + u + b2 + b},
      // Steps written without blanks stay steps: down then forward is not down-forward.
      {"~F,D,F", "~" + f + d + f},
      {"DFB", df + b2},
      {"/a+b", "/" + a + "+" + b},
      {"$D,30s", "$" + d + "30" + s},
      // What is not a token is text, escaped.
      {"<x>&", "&lt;" + x + "&gt;&amp;"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MotionHtml(QString::fromLatin1(c.motion)), c.html) << c.motion;
}

TEST(HtmlExportTest, MoveListFollowsTheOptions) {
  const QList<THtmlMove> moves = {{"Palm <1>", "x", true}, {"Hidden", "y", false}};
  const QString x = Tag("x.gif", 29, 25, "x");
  // The unchecked move leaves no trace in either result. With both flags set, the name is wrapped
  // in strong and the move ends with a rule instead of a line break.
  EXPECT_EQ(MovesHtml(moves, false, false), "Palm &lt;1&gt;<br>" + x + "<br>\r\n");
  EXPECT_EQ(MovesHtml(moves, true, true), "<strong>Palm &lt;1&gt;</strong><br>" + x + "<hr>\r\n");
}

TEST(HtmlExportTest, PlaceholdersAreReplacedWhateverTheirCase) {
  THtmlTexts t;
  t.DisplayName = "Kung <Fu> & \"Man\"";
  t.CharName = "kfm";
  t.TitleName = "Name:";
  t.TitleCommands = "Commands";
  t.TextLines = {"Thanks", "to A & B"};
  // The empty title element receives the display name, and only its opening tag comes back in
  // lower case. The name label gains a blank and the commands label a colon. Text lines each end
  // with a break, the last one too, and an unknown placeholder stays as written.
  const QString page = FillHtmlTexts(
      "<TITLE></TITLE><h1>!MV DISPLAYNAME!</h1>!Mv CharName! !mv titlename!|"
      "!mv titlecomm!|!mv text!|!mv unknown!",
      t);
  EXPECT_EQ(page,
            "<title>Kung &lt;Fu&gt; &amp; &quot;Man&quot;</TITLE><h1>Kung &lt;Fu&gt; &amp; "
            "&quot;Man&quot;</h1>kfm Name: |Commands:|Thanks<br>to A &amp; B<br>|!mv unknown!");
  // A page without placeholders comes back as it was.
  EXPECT_EQ(FillHtmlTexts("<p>plain</p>", t), "<p>plain</p>");
}

TEST(HtmlExportTest, MovesAreNamedAfterTheControllerThatFiresThem) {
  // The controller whose trigger tests for QCF_x lends its label Fireball to that command. The
  // second command has no such controller and keeps its own name. Rows follow the order of the
  // commands.
  const QList<THtmlMove> moves =
      HtmlMoves(SplitLines("[Command]\r\nname = \"QCF_x\"\r\ncommand = ~D, DF, F, x\r\n"
                           "[Command]\r\nname = \"broken\r\ncommand = x\r\n"
                           "[Statedef -1]\r\n[State -1, Fireball]\r\ntype = ChangeState\r\n"
                           "trigger1 = command = \"QCF_x\"\r\n"));
  ASSERT_EQ(moves.size(), 2);
  EXPECT_EQ(moves[0].Name, "Fireball");
  EXPECT_EQ(moves[0].Motion, "~D, DF, F, x");
  EXPECT_TRUE(moves[0].Checked);
  // A name missing its closing quote still gives a row.
  EXPECT_EQ(moves[1].Name, "broken");
}

TEST(HtmlExportTest, LayoutListGivesFolderAndPage) {
  QTemporaryDir dir;
  EXPECT_TRUE(ReadHtmlLayouts(dir.path()).isEmpty());  // no list: no layouts
  mvtest::WriteAll(dir.filePath("Dark/Page.HTML"), "x");
  // The blank line is skipped. The first entry finds Dark/Page.HTML despite the different case and
  // the backslash, yet its caption stays as the list writes it. The second has no page on disk and
  // is still listed.
  mvtest::WriteAll(dir.filePath("Layouts.mvt"), "dark\\page.html\r\n\r\nGone\\index.html\r\n");
  const QList<THtmlLayout> layouts = ReadHtmlLayouts(dir.path());
  ASSERT_EQ(layouts.size(), 2);
  EXPECT_EQ(layouts[0].Caption, "dark");
  // Canonical paths are empty for files that do not exist, so this also proves that the page was
  // found.
  EXPECT_EQ(QFileInfo(layouts[0].PagePath).canonicalFilePath(),
            QFileInfo(dir.filePath("Dark/Page.HTML")).canonicalFilePath());
  EXPECT_EQ(layouts[1].Caption, "Gone");
}

// The size a GIF file states in its logical screen descriptor.
QSize GifSize(const QString& path) {
  const QByteArray bytes = mvtest::ReadAll(path);
  // Ten bytes reach just past the second size word. Anything shorter or of another type gives an
  // invalid QSize, which equals no real picture size.
  if (bytes.size() < 10 || !bytes.startsWith("GIF8")) return {};
  const auto word = [&bytes](int at) {
    // Low byte first: 0x2C then 0x01 gives 44 + 256 = 300. The casts matter because a signed char
    // above 127 would turn negative and spoil the upper bits.
    return static_cast<quint8>(bytes[at]) | (static_cast<quint8>(bytes[at + 1]) << 8);
  };
  return {word(6), word(8)};
}

struct TImg {
  QString Src;
  int Width, Height;
};
QList<TImg> Images(const QString& page) {
  QList<TImg> images;
  // Matches only tags with src, width and height in this order; others are passed over. The re
  // delimiter is needed because the pattern itself contains a closing bracket followed by a quote.
  static const QRegularExpression img(R"re(<img src="([^"]+)" width="(\d+)" height="(\d+)")re");
  for (auto it = img.globalMatch(page); it.hasNext();) {
    const auto m = it.next();
    images.append({m.captured(1), m.captured(2).toInt(), m.captured(3).toInt()});
  }
  return images;
}

class HtmlExportCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString corpus = mvtest::CorpusDir();
    // Skipping in SetUp also keeps the test body from running, so the bodies can rely on loaded
    // data.
    if (corpus.isEmpty()) GTEST_SKIP() << "corpus folder absent";
    Kfm = corpus + "/kfm";
    ASSERT_TRUE(Sff.LoadFromFile(Kfm + "/kfm.sff"));
    Air.LoadFromFile(Kfm + "/kfm.air");
    // Standing points at the element inside Air.Actions, so the loop must take references, and Air
    // must not be reloaded or changed afterwards.
    for (const TAIRAction& action : Air.Actions)
      if (action.Number == 0) Character.Standing = &action;
    Character.Sprites = &Sff;
    Character.CurrentPalette = ReverseEntries(ReadACT(Kfm + "/kfm.act"));
    // Eight palettes: the six of the character and two of them again.
    for (const char* act : {"kfm6", "kfm4", "kfm2", "kfm5", "kfm3", "kfm", "kfm2", "kfm3"})
      Character.PaletteFiles << Kfm + "/" + act + ".act";
    Job.LayoutPage = QStringLiteral(MV_SOURCE_DIR "/data/Layouts/Classic/index.html");
    Job.Texts.DisplayName = "Kung Fu Man";
    Job.Moves = HtmlMoves(SplitLines(mvtest::ReadAll(Kfm + "/kfm.cmd")));
  }

  // Character points into Sff and Air. Both are declared before it and so are destroyed after it.
  QString Kfm;
  TSFF Sff;
  TAIR Air;
  THtmlCharacter Character;
  THtmlExportJob Job;
  QTemporaryDir Out;
};

TEST_F(HtmlExportCorpus, PageShowsEveryPictureItNames) {
  const QString pageFile = Out.filePath("kfm.html");
  // Starting at -1 lets a first report of 0 pass. If the callback were never called, the final
  // comparison of -1 with 0 would fail. Progress may repeat a value but not go back.
  int lastDone = -1, lastTotal = 0;
  const THtmlExportResult result = ExportHtml(pageFile, Job, Character, [&](int done, int total) {
    EXPECT_GE(done, lastDone);
    lastDone = done;
    lastTotal = total;
  });
  EXPECT_TRUE(result.Written);
  EXPECT_TRUE(result.Problems.isEmpty()) << result.Problems.join('\n').toStdString();
  EXPECT_EQ(lastDone, lastTotal);
  const QString page = QString::fromUtf8(mvtest::ReadAll(pageFile));
  EXPECT_FALSE(page.contains("!mv", Qt::CaseInsensitive));
  EXPECT_TRUE(page.contains("<title>Kung Fu Man</title>"));

  const QList<TImg> images = Images(page);
  // One animation is expected for each entry of PaletteFiles, so the two repeated palettes get
  // pictures of their own.
  int anims = 0;
  for (const TImg& img : images) {
    SCOPED_TRACE(img.Src.toStdString());
    ASSERT_TRUE(img.Src.startsWith("images/"));
    const QString file = Out.filePath(img.Src);
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(GifSize(file), QSize(img.Width, img.Height));
    if (img.Src.startsWith("images/anim")) ++anims;
  }
  EXPECT_EQ(anims, 8);
  EXPECT_TRUE(page.contains(R"(<img src="images/big.gif")"));
  EXPECT_TRUE(page.contains(R"(<img src="images/mini.gif")"));
  // Six pictures a line: one break, before the seventh.
  const qsizetype sixth = page.indexOf("images/anim5.gif");
  const qsizetype seventh = page.indexOf("images/anim6.gif");
  const QString between = page.mid(sixth, seventh - sixth);
  EXPECT_EQ(between.count("<br>"), 1);
  // Eight pictures make a line of six and a line of two, so the exact text of the break occurs
  // once on the page.
  EXPECT_EQ(page.count("<br>\r\n&nbsp;<img src=\"images/anim"), 1);
  // The palm motion, drawn.
  EXPECT_TRUE(page.contains("~" + Tag("d.gif", 20, 20, "D") + " " + Tag("df.gif", 20, 20, "DF") +
                            " " + Tag("f.gif", 20, 20, "F") + " " + Tag("x.gif", 29, 25, "x")));
  // Portraits keep colour 0 transparent: a graphic control block naming index 0.
  const QByteArray big = mvtest::ReadAll(Out.filePath("images/big.gif"));
  EXPECT_TRUE(big.startsWith("GIF89a"));
  // The length is given because the block holds zero bytes, where a plain C string would end.
  EXPECT_TRUE(big.contains(QByteArray("\x21\xF9\x04\x01\x00\x00\x00\x00", 8)));
}

TEST_F(HtmlExportCorpus, WritesWhatItCanAndSaysWhatIsMissing) {
  // A layout without placeholders and without button pictures; a character without
  // portraits, with one unreadable palette.
  mvtest::WriteAll(Out.filePath("layout/plain.html"), "<p>No placeholders here</p>");
  Job.LayoutPage = Out.filePath("layout/plain.html");
  TSFF empty;
  Character.Sprites = &empty;
  Character.Standing = nullptr;
  const QString pageFile = Out.filePath("site/page.html");
  QDir().mkpath(Out.filePath("site"));
  const THtmlExportResult result = ExportHtml(pageFile, Job, Character);
  EXPECT_TRUE(result.Written);
  EXPECT_EQ(mvtest::ReadAll(pageFile), "<p>No placeholders here</p>");
  // Problems do not mean failure: Written stays true while the list says what was left out.
  EXPECT_FALSE(result.Problems.isEmpty());
  EXPECT_EQ(QDir(Out.filePath("site/images")).entryList(QDir::Files), QStringList());
}

TEST_F(HtmlExportCorpus, MissingLayoutPageWritesNothing) {
  Job.LayoutPage = Out.filePath("none/index.html");
  const THtmlExportResult result = ExportHtml(Out.filePath("page.html"), Job, Character);
  EXPECT_FALSE(result.Written);
  EXPECT_EQ(result.Problems.size(), 1);
  // Not even an images folder may be left behind when the layout cannot be read.
  EXPECT_TRUE(QDir(Out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(HtmlExportCorpus, ImagesFolderLinkedElsewhereIsRefused) {
  QTemporaryDir elsewhere;
  QDir().mkpath(Out.filePath("site"));
  ASSERT_TRUE(QFile::link(elsewhere.path(), Out.filePath("site/images")));
  const THtmlExportResult result = ExportHtml(Out.filePath("site/page.html"), Job, Character);
  EXPECT_FALSE(result.Written);
  // Pictures written through the link would land in this outside folder. The refusal covers the
  // page as well, so no page is left naming pictures that were not made.
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Out.filePath("site/page.html")));
}

TEST(HtmlExportTest, ShippedLayoutsHaveEveryButtonPicture) {
  const QList<THtmlLayout> layouts = ReadHtmlLayouts(QStringLiteral(MV_SOURCE_DIR "/data/Layouts"));
  // Adding a layout to the list means changing this count, here and in the next test.
  ASSERT_EQ(layouts.size(), 2);
  for (const THtmlLayout& layout : layouts) {
    ASSERT_FALSE(layout.PagePath.isEmpty()) << layout.Caption.toStdString();
    const QString folder = QFileInfo(layout.PagePath).absolutePath();
    // The sizes in kHtmlButtons have to hold for every layout, so a layout with its own button art
    // must keep the same dimensions.
    for (const THtmlButton& button : kHtmlButtons)
      EXPECT_EQ(GifSize(ResolvePathIgnoringCase(folder, QString::fromLatin1(button.Source))),
                QSize(button.Width, button.Height))
          << layout.Caption.toStdString() << " " << button.Source;
  }
}

// Optional fields left empty leave no trace on the shipped layouts: no link to nowhere, no
// heading over nothing, no label without its value; filled ones show as before.
TEST(HtmlExportTest, ShippedLayoutsLeaveOutEmptyOptionalParts) {
  const QList<THtmlLayout> layouts = ReadHtmlLayouts(QStringLiteral(MV_SOURCE_DIR "/data/Layouts"));
  ASSERT_EQ(layouts.size(), 2);
  THtmlTexts filled;
  filled.DisplayName = "Kung Fu Man";
  filled.CharName = "kfm";
  filled.Author = "Elecbyte";
  filled.TitleText = "Notes";
  filled.TitleEmail = "E-mail";
  filled.TitleHomepage = "Home page";
  filled.TitleAuthor = "Author:";
  filled.TitleDate = "Date:";
  filled.CharDate = "2001";
  filled.TextLines = {"Thanks"};
  filled.Email = "kfm@example.com";
  filled.Homepage = "https://example.com";
  // Only the values are cleared; their titles stay set, so a label that is not removed with its
  // value would show up. CharDate stays filled as the counter-check.
  THtmlTexts empty = filled;
  empty.TextLines.clear();
  empty.Email.clear();
  empty.Homepage.clear();
  empty.Author.clear();
  for (const THtmlLayout& layout : layouts) {
    SCOPED_TRACE(layout.Caption.toStdString());
    const QString source = QString::fromUtf8(mvtest::ReadAll(layout.PagePath));
    // The pictures and moves decide their own parts when the page is exported.
    const auto fill = [&source](const THtmlTexts& texts) {
      QString page = FillHtmlTexts(source, texts);
      for (const char* part : {"anims", "commands"}) page = KeepOptionalPart(page, part, true);
      return page;
    };
    const QString full = fill(filled);
    EXPECT_TRUE(full.contains("href=\"mailto:kfm@example.com\""));
    EXPECT_TRUE(full.contains("href=\"https://example.com\""));
    EXPECT_TRUE(full.contains("Notes"));
    EXPECT_TRUE(full.contains("Author:"));
    EXPECT_FALSE(full.contains("<!--mv")) << "the marks go";
    const QString sparse = fill(empty);
    EXPECT_FALSE(sparse.contains("href=\"mailto:\""));
    EXPECT_FALSE(sparse.contains("href=\"\""));
    EXPECT_FALSE(sparse.contains("E-mail")) << "no label without its address";
    EXPECT_FALSE(sparse.contains("Home page"));
    EXPECT_FALSE(sparse.contains("Notes")) << "no heading over no text";
    EXPECT_FALSE(sparse.contains("Author:"));
    EXPECT_TRUE(sparse.contains("Date:")) << "a part whose value is given stays";
    EXPECT_FALSE(sparse.contains("<!--mv"));
  }
  // A mark left open keeps the layout's text as written; a layout without marks is untouched.
  EXPECT_EQ(KeepOptionalPart("a<!--mv if email-->b", "email", false), "a<!--mv if email-->b");
  // Case is ignored both in the mark and in the part's name. With false, the marks and the text
  // between them go, and only what follows is left.
  EXPECT_EQ(KeepOptionalPart("<!--MV IF Email-->x<!--mv end email-->y", "email", false), "y");
}

}  // namespace
