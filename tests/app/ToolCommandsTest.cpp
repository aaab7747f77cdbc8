/*
 * Checks the commands by which outside tools drive the program. A tool leaves text in MV.txt, or a
 * picture in MV.bmp, in the exchange folder, then sends a command number with a 32-bit argument.
 * The handler acts on the workspace and may answer in the same file. Each test fills the
 * workspace, writes the exchange file, runs a command and compares the document, the answer and
 * the announced changes. Refused input must leave all three as they were. The last tests repeat
 * some commands on a real character, if one is available.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "animations/Air.h"
#include "animations/AirOps.h"
#include "app/IniStream.h"
#include "app/ToolCommands.h"
#include "app/Workspace.h"
#include "palettes/act2.h"
#include "plugins/common/HostLink.h"
#include "plugins/common/ToolCommands.h"
#include "sprites/gfx_pcx.h"
#include "support/DocumentSupport.h"
#include "support/TestSupport.h"

namespace {

using Text = std::optional<QByteArray>;
constexpr std::nullopt_t kNoFile = std::nullopt;

// ---------------------------------------------------------------- fixtures

// A palette whose every entry differs from RampPalette's and from the other seeds'.
QByteArray SeedPalette(int seed) {
  QByteArray p(768, '\0');
  // The mask keeps each value in a byte. Byte 2 for seed 1 is 2 * 7 + 31 = 45.
  for (int i = 0; i < 768; ++i) p[i] = static_cast<char>((i * 7 + seed * 31) & 0xFF);
  return p;
}

// Each pixel depends on the seed and its position, so pictures made from different seeds can be
// told apart. Pixel (2, 1) for seed 1 is 1 + 2 * 3 + 17 = 24. An empty palette will do where only
// the indices are compared.
QImage Indexed(int w, int h, int seed, const QByteArray& palette) {
  QImage image(w, h, QImage::Format_Indexed8);
  image.setColorTable(PaletteToColorTable(palette));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.scanLine(y)[x] = static_cast<uchar>(seed + x * 3 + y * 17);
  return image;
}

// The palette is the last 768 bytes of the encoded picture. Tests chop exactly that many to get
// the payload of a sprite that borrows its palette from another.
QByteArray Pcx8(int seed, const QByteArray& palette, int w = 5, int h = 3) {
  return EncodePCX(Indexed(w, h, seed, palette));
}

// Without a payload the sprite is a linked one and shows the picture of the sprite at the link
// index. With a payload the link index has no bearing on the picture.
TSFFSprite Sprite(int group, int image, QByteArray payload = {}, int link = 0,
                  bool samePalette = false) {
  TSFFSprite s;
  s.SetGroup(group);
  s.SetImage(image);
  s.Payload = std::move(payload);
  s.SetLinkIndex(link);
  s.SetSamePaletteFlag(samePalette);
  return s;
}

// The pixel indices of an 8-bit picture, row by row.
QByteArray Indices(const QImage& image) {
  // Rows are taken by width and not by the stored line length, because QImage pads each line to a
  // multiple of four bytes: a row of 5 pixels takes 8.
  QByteArray out;
  for (int y = 0; y < image.height(); ++y)
    out.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width());
  return out;
}

// What a tool would see when it asks for the window's help.
struct TFakeWindow : TToolCommandWindow {
  void ShowPage(int page) override { Pages.push_back(page); }
  void CenterView() override { ++Centred; }
  void StopPlayback() override { ++Stopped; }
  // Notes which archive the question was about and returns the path the test put in Answer, so no
  // dialog is needed.
  QString AskPaletteFile(const QString& archive) override {
    Asked.push_back(archive);
    return Answer;
  }
  std::vector<int> Pages;
  int Centred = 0;
  int Stopped = 0;
  QStringList Asked;
  QString Answer;
};

// Gives each test a workspace, a handler and a recording window over a temporary folder. Tests
// that walk a table call SetUp again for a fresh workspace and handler. The temporary folder and
// the window's records are kept across such calls, so files and counts from earlier rows remain.
class ToolCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Ws = std::make_unique<Workspace>(Dir.filePath("program"));
    Ws->BackupOnOpen = false;
    // The handler works on the workspace it was built with, so it has to be made anew whenever Ws
    // is replaced.
    Handler = std::make_unique<TToolCommandHandler>(*Ws, Exchange(), &Window);
  }

  // The path ends in a slash because file names are appended to it directly.
  QString Exchange() const { return Dir.filePath("program/Temp/"); }
  QString TextPath() const { return Exchange() + QStringLiteral("MV.txt"); }
  QString BitmapPath() const { return Exchange() + QStringLiteral("MV.bmp"); }
  QString File(const QString& name) const { return Dir.filePath(name); }

  // MV.txt as the tool leaves it before posting (absent: no file).
  void Put(const Text& text) {
    // Removing the file first makes "no value" mean no file, even when an earlier command left
    // one.
    QFile::remove(TextPath());
    if (text) mvtest::WriteAll(TextPath(), *text);
  }
  // The path is encoded the way Qt encodes file names for the system, and ends in CR LF like a
  // line a tool would write.
  void PutPath(const QString& path) { Put(QFile::encodeName(path) + "\r\n"); }
  // MV.txt as the command leaves it.
  Text Answer() const {
    if (!QFileInfo(TextPath()).isFile()) return std::nullopt;
    return mvtest::ReadAll(TextPath());
  }
  void Run(int command, qint32 argument = 0) { Handler->Handle(command, argument); }
  // Packs two signed 16-bit halves into the one argument, the first in the low half. Commands that
  // take a single whole number use the other overload.
  void Run(int command, int low, int high) { Run(command, PackArgument(low, high)); }
  // Runs a command that answers, with a stale answer in place that it must not leave.
  Text Ask(int command, qint32 argument) {
    // The stale text shows whether the command dealt with the file: one that answers must replace
    // it, and one that cannot answer must remove it. If "stale" came back, a tool would take it
    // for the answer.
    Put(QByteArray("stale\r\n"));
    Run(command, argument);
    return Answer();
  }

  TSFF& Sff() { return Ws->Sprites.Sff; }

  // Members are destroyed in reverse order, so the handler goes before the workspace and the
  // window it uses, and the temporary folder goes last.
  QTemporaryDir Dir;
  TFakeWindow Window;
  std::unique_ptr<Workspace> Ws;
  std::unique_ptr<TToolCommandHandler> Handler;
};

// ---------------------------------------------------------------- dispatch

// The protocol's numbers are a contract with tools built apart from the program: each
// number is written out here, so that a number moved in the shared list fails.
TEST(ToolCommandTable, EveryCommandKeepsItsNumberAndName) {
  struct TRow {
    TToolCommand Command;
    int Number;
    const char* Name;
  };
  const TRow rows[] = {
      {cmdDefNew, 0, "cmdDefNew"},
      {cmdDefOpen, 1, "cmdDefOpen"},
      {cmdDefSave, 2, "cmdDefSave"},
      {cmdDefGet, 3, "cmdDefGet"},
      {cmdDefSet, 4, "cmdDefSet"},
      {cmdSffNew, 5, "cmdSffNew"},
      {cmdSffOpen, 6, "cmdSffOpen"},
      {cmdSffSave, 7, "cmdSffSave"},
      {cmdSprGet, 8, "cmdSprGet"},
      {cmdSprSet, 9, "cmdSprSet"},
      {cmdSprRefresh, 10, "cmdSprRefresh"},
      {cmdSprExport, 11, "cmdSprExport"},
      {cmdSprImport, 12, "cmdSprImport"},
      {cmdSprAdd, 13, "cmdSprAdd"},
      {cmdSprDelete, 14, "cmdSprDelete"},
      {cmdSprInsert, 15, "cmdSprInsert"},
      {cmdSprCurrent, 16, "cmdSprCurrent"},
      {cmdSprFind, 17, "cmdSprFind"},
      {cmdSprMove, 18, "cmdSprMove"},
      {cmdAirNew, 19, "cmdAirNew"},
      {cmdAirOpen, 20, "cmdAirOpen"},
      {cmdAirSave, 21, "cmdAirSave"},
      {cmdActGet, 22, "cmdActGet"},
      {cmdActSet, 23, "cmdActSet"},
      {cmdFrmGet, 24, "cmdFrmGet"},
      {cmdFrmSet, 25, "cmdFrmSet"},
      {cmdAirRefresh, 26, "cmdAirRefresh"},
      {cmdActAdd, 27, "cmdActAdd"},
      {cmdActDelete, 28, "cmdActDelete"},
      {cmdFrmAdd, 29, "cmdFrmAdd"},
      {cmdFrmDelete, 30, "cmdFrmDelete"},
      {cmdReserved31, 31, "cmdReserved31"},
      {cmdReserved32, 32, "cmdReserved32"},
      {cmdActCurrent, 33, "cmdActCurrent"},
      {cmdActNumbers, 34, "cmdActNumbers"},
      {cmdTxtClose, 35, "cmdTxtClose"},
      {cmdTxtOpen, 36, "cmdTxtOpen"},
      {cmdTxtSave, 37, "cmdTxtSave"},
      {cmdTxtClear, 38, "cmdTxtClear"},
      {cmdTxtInsert, 39, "cmdTxtInsert"},
      {cmdTxtGet, 40, "cmdTxtGet"},
      {cmdTxtSet, 41, "cmdTxtSet"},
      {cmdTxtDeleteLine, 42, "cmdTxtDeleteLine"},
      {cmdSndNew, 43, "cmdSndNew"},
      {cmdSndOpen, 44, "cmdSndOpen"},
      {cmdSndSave, 45, "cmdSndSave"},
      {cmdSndGet, 46, "cmdSndGet"},
      {cmdSndSet, 47, "cmdSndSet"},
      {cmdSndRefresh, 48, "cmdSndRefresh"},
      {cmdSndExport, 49, "cmdSndExport"},
      {cmdSndImport, 50, "cmdSndImport"},
      {cmdSndAdd, 51, "cmdSndAdd"},
      {cmdSndDelete, 52, "cmdSndDelete"},
      {cmdSndInsert, 53, "cmdSndInsert"},
      {cmdSndCurrent, 54, "cmdSndCurrent"},
      {cmdSndFind, 55, "cmdSndFind"},
      {cmdSndMove, 56, "cmdSndMove"},
      {cmdShowPage, 57, "cmdShowPage"},
      {cmdTxtInsertLine, 58, "cmdTxtInsertLine"},
  };
  // A command added to the shared list stops the build here until it gets a row of its own.
  static_assert(std::size(rows) == kToolCommandCount);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(static_cast<int>(row.Command), row.Number);
    // The shared list and the handler's own table each give a name for a number. Comparing both
    // with the row catches a table whose entries have shifted.
    EXPECT_EQ(ToolCommandName(row.Number), QString::fromLatin1(row.Name));
    EXPECT_EQ(TToolCommandHandler::EntryName(row.Number), QString::fromLatin1(row.Name));
  }
  // These are the number just below the range, the first one past it, and the window message's own
  // number, which is not a command.
  for (const int outside : {-1, kToolCommandCount, 0x8001}) {
    EXPECT_TRUE(ToolCommandName(outside).isEmpty()) << outside;
    EXPECT_TRUE(TToolCommandHandler::EntryName(outside).isEmpty()) << outside;
  }
  // The window message, the editor selectors and the argument's halves.
  EXPECT_EQ(kToolCommandMessage, 0x8001);
  EXPECT_EQ(kEditorCommands, 0);
  EXPECT_EQ(kEditorScript, 1);
  EXPECT_EQ(kEditorNotepad, 2);
  // In 16 bits -2 is 0xFFFE, and it must not spill into the high half that holds 3. Reading the
  // halves back extends the sign, so 0xFFFE in the high half gives -2 again.
  EXPECT_EQ(PackArgument(-2, 3), static_cast<qint32>(0x0003FFFE));
  EXPECT_EQ(ArgumentLow(static_cast<qint32>(0xFFFE0003)), 3);
  EXPECT_EQ(ArgumentHigh(static_cast<qint32>(0xFFFE0003)), -2);
}

// Tools read the host record by offset: its layout is pinned, field by field, for 64-bit and
// 32-bit builds.
TEST(ToolCommandTable, TheHostRecordKeepsItsLayout) {
  struct TField {
    const char* Name;
    std::size_t Offset, Size;              // as built
    std::size_t WantedOffset, WantedSize;  // as tools read them
  };
  constexpr bool wide = sizeof(void*) == 8;
  constexpr std::size_t pointer = wide ? 8 : 4;
  using H = THostApplication;
  // Two 4-byte fields come first, so MainWindow is at offset 8 in both builds. Each later field
  // then adds one pointer: 16, 24, 32, 40 with 8-byte pointers and 12, 16, 20, 24 with 4-byte
  // ones.
  const TField fields[] = {
      {"Size", offsetof(H, Size), sizeof(H::Size), 0, 4},
      {"Version", offsetof(H, Version), sizeof(H::Version), 4, 4},
      {"MainWindow", offsetof(H, MainWindow), sizeof(H::MainWindow), 8, pointer},
      {"ExecutablePath", offsetof(H, ExecutablePath), sizeof(H::ExecutablePath), wide ? 16u : 12u,
       pointer},
      {"ProcessMessages", offsetof(H, ProcessMessages), sizeof(H::ProcessMessages),
       wide ? 24u : 16u, pointer},
      {"FontName", offsetof(H, FontName), sizeof(H::FontName), wide ? 32u : 20u, pointer},
      {"Owner", offsetof(H, Owner), sizeof(H::Owner), wide ? 40u : 24u, pointer},
  };
  for (const TField& field : fields) {
    EXPECT_EQ(field.Offset, field.WantedOffset) << field.Name;
    EXPECT_EQ(field.Size, field.WantedSize) << field.Name;
  }
  // The whole is 8 bytes plus five pointers: 8 + 5 * 8 = 48, or 8 + 5 * 4 = 28.
  EXPECT_EQ(sizeof(THostApplication), wide ? 48u : 28u);
  EXPECT_EQ(kHostLinkVersion, 1u);
}

// An action is added with the animation standing still.
TEST_F(ToolCommands, AddingAnActionStopsPlaybackFirst) {
  const int before = Ws->Animation.Air.Count();
  // The low half 8 asks for an action at the end of the list; the high half is not needed for
  // that.
  Run(cmdActAdd, 8, 0);
  EXPECT_EQ(Window.Stopped, 1);
  EXPECT_EQ(Ws->Animation.Air.Count(), before + 1);
}

TEST_F(ToolCommands, UnknownAndReservedNumbersChangeNothing) {
  Ws->Sprites.Sff.Sprites = {Sprite(1, 1, Pcx8(1, SeedPalette(1)))};
  const QByteArray archive = Sff().SaveToBytes();
  mvtest::Heard heard(Ws->Sprites);
  for (const int command : {-1, 31, 32, 59, 1000}) {
    // The text is a valid number, so a command that wrongly ran a field set would have something
    // to store. It must also still be there afterwards, as these numbers give no answer.
    Put(QByteArray("7\r\n"));
    Run(command, 0);
    EXPECT_EQ(Answer(), QByteArray("7\r\n")) << command;
  }
  EXPECT_EQ(Sff().SaveToBytes(), archive);
  EXPECT_TRUE(heard.Take().empty());
}

TEST_F(ToolCommands, TheExchangeFolderIsMadeWhenMissingAndAnswersEndInCrLf) {
  // No earlier step may create the folder, otherwise the command would not be shown to make it
  // itself.
  ASSERT_FALSE(QFileInfo::exists(Exchange()));
  Ws->Sprites.Position = 0;
  Run(cmdSprCurrent);
  EXPECT_EQ(Answer(), QByteArray("0\r\n"));
}

// ---------------------------------------------------------------- sprites: fields

class SpriteFields : public ToolCommands {
 protected:
  // The four sprites cover the cases the field commands must tell apart: one with its own picture,
  // one linked to it with negative axes, one whose group exceeds a signed 16-bit number, and one
  // that uses another's palette and so has a payload without one.
  void SetUp() override {
    ToolCommands::SetUp();
    TSFFSprite first = Sprite(9000, 0, Pcx8(1, SeedPalette(1)));
    first.SetXAxis(3);
    first.SetYAxis(4);
    TSFFSprite linked = Sprite(10, 2, {}, 0);
    linked.SetXAxis(-5);
    linked.SetYAxis(-32768);
    Sff().Sprites = {first, linked, Sprite(40000, 7, Pcx8(2, SeedPalette(2))),
                     Sprite(200, 8, Pcx8(3, SeedPalette(3)).chopped(768), 0, true)};
  }
};

// The index is checked before the selector, so index -1 gives no file even for selector 10, which
// answers the sprite count whatever the index. Selectors 2 and 6 both answer the group. Groups are
// read as unsigned and axes as signed 16-bit numbers, hence 40000 beside -32768.
TEST_F(SpriteFields, GetAnswersOneLineOrNoFile) {
  struct Row {
    int index, selector;
    Text out;
  };
  const Row rows[] = {
      {0, 2, "9000\r\n"}, {0, 6, "9000\r\n"}, {2, 2, "40000\r\n"},  {2, 3, "7\r\n"},
      {0, 4, "3\r\n"},    {1, 4, "-5\r\n"},   {1, 5, "-32768\r\n"}, {3, 7, "1\r\n"},
      {2, 7, "0\r\n"},    {1, 8, "0\r\n"},    {2, 9, "1\r\n"},      {1, 9, "\r\n"},
      {3, 10, "4\r\n"},   {0, 0, ""},         {0, 1, ""},           {0, 11, ""},
      {0, -1, ""},        {4, 2, kNoFile},    {-1, 10, kNoFile},    {32767, 2, kNoFile},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Ask(cmdSprGet, PackArgument(row.index, row.selector)), row.out)
        << row.index << "," << row.selector;
}

// Text must be one whole number that fits 32 bits, once the blanks around it are gone; anything
// else leaves the archive alone. A number that fits is cut to 16 bits: 70000 - 65536 = 4464 for a
// group, and 40000 - 65536 = -25536 for a signed axis. For the palette flag, any value but 0
// counts as 1.
TEST_F(SpriteFields, SetStoresTheTrimmedNumberSilently) {
  struct Row {
    int index, selector;
    Text in;
    Text after;  // the field as cmdSprGet then answers; nothing: the archive is unchanged
  };
  const Row rows[] = {
      {1, 2, "300", "300\r\n"},
      {1, 6, "70000\r\n", "4464\r\n"},  // 16 bits kept
      {1, 3, "  12 \r\n", "12\r\n"},
      {1, 4, "-20", "-20\r\n"},
      {1, 5, "40000", "-25536\r\n"},
      {2, 7, "5", "1\r\n"},
      {3, 7, "0", "0\r\n"},
      {1, 8, "2", "2\r\n"},
      {1, 3, "abc", kNoFile},
      {1, 3, "", kNoFile},
      {1, 3, "1 2", kNoFile},
      {1, 3, "99999999999", kNoFile},
      {1, 3, QByteArray("\x00\xff\x01", 3), kNoFile},
      {1, 3, kNoFile, kNoFile},
      {1, 9, "5", kNoFile},
      {1, 10, "5", kNoFile},
      {1, 0, "5", kNoFile},
      {4, 2, "5", kNoFile},
      {-1, 2, "5", kNoFile},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.index << "," << row.selector);
    // Each row starts from the same archive, since the rows before have changed sprites 1 to 3.
    // The listener has to be made after this, because the call replaces the document it listens
    // to.
    SetUp();
    const QByteArray before = Sff().SaveToBytes();
    mvtest::Heard heard(Ws->Sprites);
    Put(row.in);
    Run(cmdSprSet, row.index, row.selector);
    EXPECT_TRUE(heard.Take().empty()) << "field sets are not announced";
    if (!row.after) {
      EXPECT_EQ(Sff().SaveToBytes(), before);
      continue;
    }
    EXPECT_EQ(Ask(cmdSprGet, PackArgument(row.index, row.selector)), row.after);
  }
}

TEST_F(SpriteFields, CommandsOnAnEmptyArchiveAnswerNothingAndChangeNothing) {
  Sff().Sprites.clear();
  Ws->Sprites.Position = 0;
  EXPECT_EQ(Ask(cmdSprGet, PackArgument(0, 10)), kNoFile) << "index 0 is out of range";
  EXPECT_EQ(Ask(cmdSprFind, PackArgument(0, 0)), QByteArray("-1\r\n"));
  EXPECT_EQ(Ask(cmdSprCurrent, 0), QByteArray("0\r\n"));
  // An export that fails must remove the old bitmap, or a tool would take it for the sprite it
  // asked for.
  mvtest::WriteAll(BitmapPath(), "stale");
  Run(cmdSprExport, 0);
  EXPECT_FALSE(QFileInfo::exists(BitmapPath()));
  // The bitmap is valid, so the import can only be refused for its index and not for its picture.
  ASSERT_TRUE(Indexed(2, 2, 1, SeedPalette(1)).save(BitmapPath(), "BMP"));
  for (const int command : {cmdSprSet, cmdSprImport, cmdSprDelete, cmdSprInsert, cmdSprMove}) {
    Put(QByteArray("1\r\n"));
    Run(command, 0);
    EXPECT_EQ(Sff().Count(), 0) << ToolCommandName(command).toStdString();
  }
  // Adding works without an index and so is the way out of an empty archive. The blank sprite has
  // no picture and no sprite to link to, but the position must be valid again.
  Run(cmdSprAdd);
  ASSERT_EQ(Sff().Count(), 1);
  EXPECT_TRUE(Sff().Sprites[0].Is(0, 0));
  EXPECT_FALSE(Sff().Sprites[0].HasPayload());
  EXPECT_TRUE(Ws->Sprites.Valid());
}

// Packed into 16 bits, 40000 reads back as -25536 when the half is taken as signed. Both halves
// must therefore be compared as unsigned numbers to find sprite 2.
TEST_F(SpriteFields, FindComparesUnsignedNumbers) {
  EXPECT_EQ(Ask(cmdSprFind, PackArgument(40000, 7)), QByteArray("2\r\n"));
  EXPECT_EQ(Ask(cmdSprFind, PackArgument(10, 2)), QByteArray("1\r\n"));
  EXPECT_EQ(Ask(cmdSprFind, PackArgument(10, 3)), QByteArray("-1\r\n"));
  Ws->Sprites.Position = 2;
  EXPECT_EQ(Ask(cmdSprCurrent, 0), QByteArray("2\r\n"));
}

// ---------------------------------------------------------------- sprites: list

class SpriteList : public ToolCommands {
 protected:
  void SetUp() override {
    ToolCommands::SetUp();
    // Sprite k shows picture P(k) or, linked, the picture of the sprite it designates.
    Sff().Sprites = {Sprite(0, 5, Pcx8(10, SeedPalette(0))),
                     Sprite(1, 0, Pcx8(11, SeedPalette(1))),
                     Sprite(1, 1, {}, 1),
                     Sprite(2, 0, Pcx8(12, SeedPalette(2))),
                     Sprite(2, 1, {}, 1),
                     Sprite(2, 2, {}, 3),
                     Sprite(3, 0, Pcx8(13, SeedPalette(3)))};
  }
  // Per sprite (by its numbers): the picture it shows.
  std::map<std::pair<int, int>, QByteArray> Shown() {
    std::map<std::pair<int, int>, QByteArray> shown;
    for (int i = 0; i < Sff().Count(); ++i) {
      const TSFFSprite& s = Sff().Sprites[i];
      shown[{s.Group(), s.Image()}] = Sff().Sprites[Sff().ResolveLink(i)].Payload;
    }
    return shown;
  }
};

TEST_F(SpriteList, DeleteAndInsertKeepLinksOnTheSameSprites) {
  struct Row {
    int command;
    qint32 index;
    int countAfter;
  };
  // Deleting sprite 1 is the hard case, as sprites 2 and 4 link to it. Sprite 2 takes over the
  // picture, and sprite 4 must then link to index 1, where sprite 2 ends up. Inserting at 7, the
  // end of the list, is refused; only the add command appends.
  const Row rows[] = {
      {cmdSprDelete, 1, 6},  // a picture others link to: the first of them inherits it
      {cmdSprDelete, 2, 6},  {cmdSprDelete, 0, 6}, {cmdSprDelete, 6, 6},  {cmdSprDelete, 7, 7},
      {cmdSprDelete, -1, 7}, {cmdSprInsert, 0, 8}, {cmdSprInsert, 1, 8},  {cmdSprInsert, 3, 8},
      {cmdSprInsert, 6, 8},  {cmdSprInsert, 7, 7}, {cmdSprInsert, -3, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << ToolCommandName(row.command).toStdString() << " " << row.index);
    SetUp();
    // The position starts on the last sprite, so each deletion that succeeds would leave it past
    // the end unless it is moved back.
    Ws->Sprites.Position = 6;
    auto before = Shown();
    // Rows with an index out of range have no sprite to read, so an empty one fills the place; it
    // is not used, as such rows end early.
    const TSFFSprite removed =
        row.index >= 0 && row.index < Sff().Count() ? Sff().Sprites[row.index] : TSFFSprite();
    mvtest::Heard heard(Ws->Sprites);
    Run(row.command, row.index);
    ASSERT_EQ(Sff().Count(), row.countAfter);
    // The fixture holds 7 sprites, so an unchanged count marks a refused command, which must also
    // announce nothing.
    if (row.countAfter == 7) {
      EXPECT_TRUE(heard.Take().empty());
      continue;
    }
    EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::List, -1}}));
    EXPECT_TRUE(Ws->Sprites.Valid()) << "the position stays inside the list";
    if (row.command == cmdSprDelete) before.erase({removed.Group(), removed.Image()});
    if (row.command == cmdSprInsert) {
      const TSFFSprite& blank = Sff().Sprites[row.index];
      EXPECT_TRUE(blank.Is(0, 0) && !blank.HasPayload() && blank.LinkIndex() == 0);
      // The blank sprite has no picture and link 0, so it shows whatever that link leads to. Its
      // entry is copied from the result, which leaves the comparison to judge the sprites that
      // were there before.
      before[{0, 0}] = Sff().Sprites[Sff().ResolveLink(row.index)].Payload;
    }
    EXPECT_EQ(Shown(), before) << "every remaining sprite shows the picture it showed";
  }
}

// No index shifts and nothing links to sprite 6, so the raw link numbers themselves must stay, not
// just the pictures they lead to.
TEST_F(SpriteList, DeletingTheLastSpriteTouchesNoOtherLink) {
  QList<int> links;
  for (const TSFFSprite& s : Sff().Sprites) links << s.LinkIndex();
  const QByteArray firstPayload = Sff().Sprites[0].Payload;
  Run(cmdSprDelete, 6);
  ASSERT_EQ(Sff().Count(), 6);
  links.removeLast();
  QList<int> after;
  for (const TSFFSprite& s : Sff().Sprites) after << s.LinkIndex();
  EXPECT_EQ(after, links);
  EXPECT_EQ(Sff().Sprites[0].Payload, firstPayload);
}

TEST_F(SpriteList, DeletingEverySpriteLeavesAnEmptyArchiveAtAValidPosition) {
  Ws->Sprites.Position = 6;
  // Deleting index 0 each time makes every remaining index shift, and passes on the picture of a
  // deleted sprite while others still link to it. The position has to follow down from 6 to 0.
  for (int i = 0; i < 7; ++i) Run(cmdSprDelete, 0);
  EXPECT_EQ(Sff().Count(), 0);
  EXPECT_EQ(Ws->Sprites.Position, 0);
  EXPECT_EQ(Ask(cmdSprGet, PackArgument(0, 10)), kNoFile);
}

TEST_F(SpriteList, MoveKeepsLinksOnTheSameSprites) {
  auto before = Shown();
  mvtest::Heard heard(Ws->Sprites);
  // Sprite (1, 0) goes to index 5 and those between move down by one. Sprites (1, 1) and (2, 1),
  // which linked to index 1, must now link to 5, and (2, 2) must link to 2 instead of 3.
  Run(cmdSprMove, 1, 5);
  EXPECT_TRUE(Sff().Sprites[5].Is(1, 0));
  EXPECT_TRUE(Sff().Sprites[1].Is(1, 1));
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::List, -1}}));
  // Each pair has one end outside 0 to 6. Both the source and the target must be checked before
  // anything moves, hence the comparison of the whole archive.
  for (const auto& [from, to] : {std::pair{-1, 2}, {2, 7}, {7, 0}, {0, -2}}) {
    const QByteArray archive = Sff().SaveToBytes();
    Run(cmdSprMove, from, to);
    EXPECT_EQ(Sff().SaveToBytes(), archive) << from << " -> " << to;
  }
}

TEST_F(SpriteList, AddAppendsABlankSpriteAndRefreshBringsThePositionBack) {
  mvtest::Heard heard(Ws->Sprites);
  Run(cmdSprAdd);
  ASSERT_EQ(Sff().Count(), 8);
  const TSFFSprite& blank = Sff().Sprites[7];
  EXPECT_EQ(blank.Header, TSFFSprite().Header) << "every number 0, no comment";
  EXPECT_FALSE(blank.HasPayload());
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::List, -1}}));

  Ws->Sprites.Position = 30;  // where a page could not read
  Run(cmdSprRefresh);
  // The archive now holds 8 sprites, so a position of 30 is brought back to the last index, 7.
  EXPECT_EQ(Ws->Sprites.Position, 7);
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::List, -1}}));
}

// ---------------------------------------------------------------- sprites: bitmaps

class SpriteBitmaps : public ToolCommands {
 protected:
  void SetUp() override {
    ToolCommands::SetUp();
    // Some tests save a bitmap here before any command has run, and QImage does not create
    // folders.
    ASSERT_TRUE(QDir().mkpath(Exchange()));
  }
  QByteArray BitmapBytes() const { return mvtest::ReadAll(BitmapPath()); }
  // Bits per pixel from the bitmap's info header.
  int BitmapBits() const {
    const QByteArray b = BitmapBytes();
    // In a BMP file the bits per pixel are two bytes at offset 28, low byte first. A file too
    // short to hold them gives 0, which matches neither 8 nor 24.
    return b.size() < 30 ? 0 : static_cast<quint8>(b[28]) | (static_cast<quint8>(b[29]) << 8);
  }
  QImage Bitmap() const {
    QImage image;
    image.load(BitmapPath(), "BMP");
    return image;
  }
};

// Colours are compared apart from pixels: the indices must be exactly those of the sprite's
// picture, while the palette may come from another sprite or from the current one. Rows 2 and 3
// show the same palette by different ways, one through the same-palette flag and one through a
// link. A 24-bit picture must come out as 24-bit, with no palette and no loss of colour.
TEST_F(SpriteBitmaps, ExportTakesThePaletteTheSpriteStandsFor) {
  const QByteArray current = mvtest::RampPalette();
  QImage rgb(4, 2, QImage::Format_RGB888);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) rgb.setPixel(x, y, qRgb(x * 60, y * 100 + 7, 200 - x));
  const QByteArray trueColour = TPCXEncoder::Encode(rgb);
  Sff().Sprites = {
      Sprite(0, 0, Pcx8(1, SeedPalette(1))),                        // 0: the current palette
      Sprite(5, 0, Pcx8(2, SeedPalette(2))),                        // 1: its own palette
      Sprite(5, 1, Pcx8(3, SeedPalette(3)).chopped(768), 0, true),  // 2: the one before it
      Sprite(5, 2, {}, 1),                                          // 3: its link's palette
      Sprite(5, 3, {}, 2),  // 4: linked to a payload without palette: the one before that
      Sprite(9000, 0, Pcx8(4, SeedPalette(4))),  // 5: the current palette
      Sprite(6, 0, trueColour),                  // 6: 24-bit
  };
  Ws->Sprites.CurrentPalette = current;
  struct Row {
    int index;
    QByteArray pixels;  // 8-bit: the indices; empty for the 24-bit one
    QByteArray palette;
  };
  const Row rows[] = {
      {0, Indices(Indexed(5, 3, 1, {})), current},
      {1, Indices(Indexed(5, 3, 2, {})), SeedPalette(2)},
      {2, Indices(Indexed(5, 3, 3, {})), SeedPalette(2)},
      {3, Indices(Indexed(5, 3, 2, {})), SeedPalette(2)},
      {4, Indices(Indexed(5, 3, 3, {})), SeedPalette(2)},
      {5, Indices(Indexed(5, 3, 4, {})), current},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    Run(cmdSprExport, row.index);
    EXPECT_EQ(BitmapBits(), 8);
    const QImage bitmap = Bitmap();
    ASSERT_EQ(bitmap.format(), QImage::Format_Indexed8);
    EXPECT_EQ(Indices(bitmap), row.pixels);
    EXPECT_EQ(ColorTableToPalette(bitmap.colorTable()), row.palette);
  }
  Run(cmdSprExport, 6);
  EXPECT_EQ(BitmapBits(), 24);
  EXPECT_EQ(Bitmap().convertToFormat(QImage::Format_RGB888), rgb);

  // The old bitmap is put back before each refused export, so its removal is shown anew for each
  // index.
  for (const qint32 outside : {7, -1, 65535}) {
    mvtest::WriteAll(BitmapPath(), "stale");
    Run(cmdSprExport, outside);
    EXPECT_FALSE(QFileInfo::exists(BitmapPath())) << outside << ": no stale picture is left";
  }
}

TEST_F(SpriteBitmaps, ExportOfZeroZeroUsesThePalettePageMadeCurrent) {
  Sff().Sprites = {Sprite(0, 0, Pcx8(1, SeedPalette(1)))};
  const QString act = File("page.act");
  // ACT files hold the entries in reverse order. The palette is reversed for writing and again
  // after reading, which gives SeedPalette(9) back; leaving out one of the two would export the
  // colours upside down.
  WriteACT(act, ReverseEntries(SeedPalette(9)));
  Ws->Sprites.SetCurrentPalette(ReverseEntries(ReadACT(act)));
  Run(cmdSprExport, 0);
  EXPECT_EQ(ColorTableToPalette(Bitmap().colorTable()), SeedPalette(9));
}

TEST_F(SpriteBitmaps, ImportReplacesThePictureOfAnySprite) {
  const QImage eight = Indexed(6, 4, 40, SeedPalette(5));
  QImage rgb(3, 3, QImage::Format_RGB888);
  rgb.fill(qRgb(10, 200, 30));
  rgb.setPixel(1, 1, qRgb(250, 0, 9));
  struct Row {
    const char* name;
    TSFFSprite sprite;
    QImage bitmap;
    QByteArray payload;
  };
  // A sprite flagged as sharing a palette must not carry its own, so the last 768 bytes are cut
  // from an 8-bit picture. A 24-bit picture has no palette at its end, and cutting it would remove
  // pixels, so it is stored whole whatever the flag says.
  const Row rows[] = {
      {"own picture", Sprite(1, 0, Pcx8(1, SeedPalette(1))), eight, EncodePCX(eight)},
      {"linked", Sprite(1, 1, {}, 0), eight, EncodePCX(eight)},
      {"same palette", Sprite(1, 2, {}, 0, true), eight, EncodePCX(eight).chopped(768)},
      {"24-bit", Sprite(1, 3, Pcx8(1, SeedPalette(1))), rgb, TPCXEncoder::Encode(rgb)},
      {"24-bit, same palette", Sprite(1, 4, {}, 0, true), rgb, TPCXEncoder::Encode(rgb)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sff().Sprites = {Sprite(0, 0, Pcx8(2, SeedPalette(2))), row.sprite};
    ASSERT_TRUE(row.bitmap.save(BitmapPath(), "BMP"));
    Run(cmdSprImport, 1);
    const TSFFSprite& s = Sff().Sprites[1];
    EXPECT_EQ(s.Payload, row.payload);
    EXPECT_EQ(s.LinkIndex(), 0);
    EXPECT_TRUE(s.Is(row.sprite.Group(), row.sprite.Image()));
    // The linked row showed sprite 0's picture. Its import must give it a picture of its own and
    // not write through the link.
    EXPECT_EQ(Sff().Sprites[0].Payload, Pcx8(2, SeedPalette(2))) << "no other sprite changes";
  }
}

TEST_F(SpriteBitmaps, ImportOfADamagedOrMissingBitmapLeavesTheSprite) {
  Sff().Sprites = {Sprite(0, 0, Pcx8(2, SeedPalette(2))), Sprite(4, 4, {}, 0)};
  QByteArray good;
  {
    QImage image = Indexed(6, 4, 40, SeedPalette(5));
    ASSERT_TRUE(image.save(BitmapPath(), "BMP"));
    good = mvtest::ReadAll(BitmapPath());
  }
  QByteArray png;
  {
    QFile::remove(File("p.png"));
    ASSERT_TRUE(Indexed(6, 4, 40, SeedPalette(5)).save(File("p.png"), "PNG"));
    png = mvtest::ReadAll(File("p.png"));
  }
  struct Row {
    const char* name;
    Text bitmap;
    qint32 index;
  };
  // The first 60 bytes hold the 54 bytes of BMP headers but not the whole colour table or any
  // pixels. The PNG is a sound picture under the wrong name: the file has to be read as BMP,
  // whatever its content could be recognised as. In the last two rows the picture is good and the
  // index alone is wrong.
  const Row rows[] = {
      {"absent", kNoFile, 1},          {"empty", QByteArray(), 1}, {"garbage", "BMxxxxxxxxxx", 1},
      {"cut short", good.left(60), 1}, {"a PNG", png, 1},          {"index past the end", good, 2},
      {"negative index", good, -1},
  };
  const QByteArray archive = Sff().SaveToBytes();
  for (const Row& row : rows) {
    QFile::remove(BitmapPath());
    if (row.bitmap) mvtest::WriteAll(BitmapPath(), *row.bitmap);
    Run(cmdSprImport, row.index);
    EXPECT_EQ(Sff().SaveToBytes(), archive) << row.name;
  }
}

// ---------------------------------------------------------------- sprite documents

TEST_F(ToolCommands, SpriteArchiveNewOpenSave) {
  Sff().Sprites = {Sprite(0, 0, Pcx8(1, SeedPalette(1))), Sprite(3, 3, Pcx8(2, SeedPalette(2)))};
  Sff().SetPaletteMode(1);
  mvtest::Heard heard(Ws->Sprites);
  PutPath(File("saved.sff"));
  Run(cmdSffSave);
  EXPECT_EQ(Ws->Sprites.FileName(), File("saved.sff"));
  TSFF written;
  ASSERT_TRUE(written.LoadFromFile(File("saved.sff")));
  EXPECT_EQ(written.SaveToBytes(), Sff().SaveToBytes());
  // Saving under a path makes it the document's name, and that is the one change announced. New
  // and open replace the content and announce a reset instead.
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::FileName, -1}}));

  Run(cmdSffNew);
  EXPECT_EQ(Sff().Count(), 1);
  EXPECT_TRUE(Ws->Sprites.FileName().isEmpty());
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Reset, -1}}));

  // The path is still in the exchange file from the save, as the new command does not touch it.
  // Argument 1 keeps the window from being asked for a palette.
  Run(cmdSffOpen, 1);
  EXPECT_EQ(Sff().Count(), 2);
  EXPECT_EQ(Ws->Sprites.FileName(), File("saved.sff"));
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Reset, -1}}));
  EXPECT_EQ(Window.Centred, 1);

  // In the third text the first line is empty; the path must come from that line and not from the
  // second. The last names a file that exists but holds no archive. Each failed open must keep
  // both the sprites and the file name.
  for (const Text& bad : {Text(kNoFile), Text(""), Text("\r\nsecond line"),
                          Text(QFile::encodeName(File("missing.sff"))),
                          Text(QFile::encodeName(File("saved.sff.txt")))}) {
    mvtest::WriteAll(File("saved.sff.txt"), "not an archive");
    Put(bad);
    Run(cmdSffOpen, 1);
    EXPECT_EQ(Sff().Count(), 2);
    EXPECT_EQ(Ws->Sprites.FileName(), File("saved.sff"));
  }
}

TEST_F(ToolCommands, OpeningASharedPaletteArchiveAsksForAPaletteUnlessTold) {
  // Shared palettes, sprite 0 without its own: the archive cannot show itself.
  TSFF shared;
  shared.Sprites = {Sprite(1, 0, Pcx8(1, SeedPalette(1)).chopped(768), 0, true)};
  shared.SetPaletteMode(1);
  shared.SaveToFile(File("shared.sff"));
  WriteACT(File("chosen.act"), SeedPalette(7));
  Window.Answer = File("chosen.act");
  struct Row {
    qint32 argument;
    bool window;
    bool asked;
  };
  // Bits above the low byte do not count: 0x101 acts as 1 and does not ask, while 0x100 acts as 0
  // and asks. Without a window there is no one to ask, and the archive opens with the current
  // palette unchanged.
  for (const Row& row : {Row{0, true, true}, Row{1, true, false}, Row{0x101, true, false},
                         Row{0x100, true, true}, Row{0, false, false}}) {
    SCOPED_TRACE(row.argument);
    Window.Asked.clear();
    Ws->Sprites.CurrentPalette = SeedPalette(3);
    TToolCommandHandler handler(*Ws, Exchange(), row.window ? &Window : nullptr);
    PutPath(File("shared.sff"));
    handler.Handle(cmdSffOpen, row.argument);
    EXPECT_EQ(Window.Asked, row.asked ? QStringList{File("shared.sff")} : QStringList());
    // The chosen file is in ACT order, so its entries are reversed on the way to the current
    // palette.
    EXPECT_EQ(Ws->Sprites.CurrentPalette,
              row.asked ? ReverseEntries(SeedPalette(7)) : SeedPalette(3));
  }
}

// ---------------------------------------------------------------- animations

const QByteArray kAir =
    "; Stand comment line 1\r\n"
    "; line 2\r\n"
    ";Standing\r\n"
    "[Begin Action 0]\r\n"
    "Clsn2Default: 2\r\n"
    "  Clsn2[0] = -10, 0, 10, -80\r\n"
    "  Clsn2[1] = -5, -80, 5, -90\r\n"
    "0,0, 0,0, 10\r\n"
    "Clsn1: 1\r\n"
    "  Clsn1[0] = 10, -60, 40, -50\r\n"
    "Clsn2: 1\r\n"
    "  Clsn2[0] = 0, 0, 5, 5\r\n"
    "Loopstart\r\n"
    "0,1, -3,4, -1,H, AS128D128\r\n"
    "\r\n"
    ";Walk\r\n"
    "[Begin Action 5]\r\n"
    "20,0, 0,0, 5\r\n"
    "\r\n"
    ";Second five\r\n"
    "[Begin Action 5]\r\n"
    "21,0, 0,0, 5\r\n"
    "\r\n"
    "[Begin Action 200]\r\n"
    "1,1, 0,0, 1\r\n"
    "1,2, 0,0, 1\r\n"
    "1,3, 0,0, 1\r\n"
    "\r\n"
    "[Begin Action -3]\r\n"
    "1,1, 0,0, 1\r\n";

// Loads a script of five actions with numbers 0, 5, 5, 200 and -3. The repeated 5 shows that a
// number finds the first action bearing it, and the negative number shows that the half is read as
// signed. Action 0 has default boxes, and its second frame has boxes of its own and the loop
// start.
class Animations : public ToolCommands {
 protected:
  void SetUp() override {
    ToolCommands::SetUp();
    Ws->Animation.Air.LoadFromBytes(kAir);
  }
  TAIR& Air() { return Ws->Animation.Air; }
};

// The low half is an action's number and not its index. A number that no action has, such as 999
// or -1, leads to the first action, so a tool gets an answer about action 0 instead of an error.
// With no actions at all there is nothing to fall back on, and no file is left.
TEST_F(Animations, ActionGetAddressesByNumberWithTheFirstActionAsFallback) {
  struct Row {
    int number, selector;
    Text out;
  };
  const Row rows[] = {
      {0, 0, "; Stand comment line 1\r\n; line 2\r\n"},
      {0, 1, "Standing\r\n"},
      {5, 1, "Walk\r\n"},
      {5, 2, "5\r\n"},
      {200, 3, "3\r\n"},
      {-3, 2, "-3\r\n"},
      {5, 0, ""},
      {999, 1, "Standing\r\n"},
      {-1, 2, "0\r\n"},
      {0, 4, ""},
      {0, -1, ""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Ask(cmdActGet, PackArgument(row.number, row.selector)), row.out)
        << row.number << "," << row.selector;
  Air().Actions.clear();
  EXPECT_EQ(Ask(cmdActGet, PackArgument(0, 1)), kNoFile);
}

// The lines are group, image, x, y, time, loop start as 0 or 1, flip, transparency, and four box
// counts. Frame 1 of action 0 ends in 1, 1, 0, 2: a Clsn1 and a Clsn2 of its own, then the counts
// of defaults, where two Clsn2 are set. Empty texts still take a line, so each value keeps its
// place. Number 77 falls back to the first action, but a frame index out of range gives no file.
TEST_F(Animations, FrameGetAnswersTwelveLinesOrNoFile) {
  struct Row {
    int number, frame;
    Text out;
  };
  const Row rows[] = {
      {0, 1, "0\r\n1\r\n-3\r\n4\r\n-1\r\n1\r\nH\r\nAS128D128\r\n1\r\n1\r\n0\r\n2\r\n"},
      {0, 0, "0\r\n0\r\n0\r\n0\r\n10\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n2\r\n"},
      {200, 2, "1\r\n3\r\n0\r\n0\r\n1\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n"},
      {77, 1, "0\r\n1\r\n-3\r\n4\r\n-1\r\n1\r\nH\r\nAS128D128\r\n1\r\n1\r\n0\r\n2\r\n"},
      {0, 2, kNoFile},
      {200, 3, kNoFile},
      {0, -1, kNoFile},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Ask(cmdFrmGet, PackArgument(row.number, row.frame)), row.out)
        << row.number << "," << row.frame;
}

// Each row states its result as an edit to a freshly read script, so everything the edit leaves
// out is checked to be unchanged. A frame is stored whole or not at all: with "x" on the third
// line, the valid group and image before it are dropped too. Numbers keep 16 bits (70000 becomes
// 4464), any loop value but 0 counts as true, and texts are cut to 10 characters, so
// "AS256D0AAAAA" becomes "AS256D0AAA".
TEST_F(Animations, ActionAndFrameSetsStoreSilently) {
  struct Row {
    const char* name;
    int command, number, second;
    Text in;
    std::function<void(TAIR&)> expect;  // applied to the script as read, gives the result
  };
  const Row rows[] = {
      {"comment untrimmed", cmdActSet, 5, 0, "; a\r\n; b\r\n",
       [](TAIR& a) { a.Actions[1].Comment = "; a\r\n; b\r\n"; }},
      {"name trimmed", cmdActSet, 5, 1, "  Run \r\n", [](TAIR& a) { a.Actions[1].Name = "Run"; }},
      {"number", cmdActSet, 200, 2, " 210\r\n", [](TAIR& a) { a.Actions[3].Number = 210; }},
      {"number not a number", cmdActSet, 200, 2, "2x", [](TAIR&) {}},
      {"other selector", cmdActSet, 200, 3, "9", [](TAIR&) {}},
      {"missing number: the first", cmdActSet, 42, 1, "First",
       [](TAIR& a) { a.Actions[0].Name = "First"; }},
      {"no exchange text", cmdActSet, 5, 1, kNoFile, [](TAIR&) {}},
      {"frame", cmdFrmSet, 200, 1, "7\r\n8\r\n70000\r\n-2\r\n-1\r\n5\r\nhv\r\nA1\r\n",
       [](TAIR& a) {
         TAIRFrame& f = a.Actions[3].Frames[1];
         f.Group = 7, f.Image = 8, f.X = 4464, f.Y = -2, f.Time = -1, f.LoopStart = true;
         f.Flip = "hv", f.Trans = "A1";
       }},
      {"frame, texts cut to 10", cmdFrmSet, 200, 0,
       "1\n2\n3\n4\n5\n0\nHHHHHHHHHHHH\nAS256D0AAAAA\n",
       [](TAIR& a) {
         TAIRFrame& f = a.Actions[3].Frames[0];
         f.Group = 1, f.Image = 2, f.X = 3, f.Y = 4, f.Time = 5;
         f.Flip = "HHHHHHHHHH", f.Trans = "AS256D0AAA";
       }},
      {"frame without texts", cmdFrmSet, 200, 0, "1\r\n2\r\n3\r\n4\r\n5\r\n0",
       [](TAIR& a) {
         TAIRFrame& f = a.Actions[3].Frames[0];
         f.Group = 1, f.Image = 2, f.X = 3, f.Y = 4, f.Time = 5;
       }},
      {"frame, a number missing", cmdFrmSet, 200, 0, "1\r\n2\r\nx\r\n4\r\n5\r\n0\r\n\r\n\r\n",
       [](TAIR&) {}},
      {"frame, too few lines", cmdFrmSet, 200, 0, "1\r\n2\r\n3\r\n", [](TAIR&) {}},
      {"frame past the end", cmdFrmSet, 200, 3, "1\r\n2\r\n3\r\n4\r\n5\r\n0\r\n\r\n\r\n",
       [](TAIR&) {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    TAIR expected;
    expected.LoadFromBytes(kAir);
    row.expect(expected);
    mvtest::Heard heard(Ws->Animation);
    Put(row.in);
    Run(row.command, row.number, row.second);
    EXPECT_TRUE(heard.Take().empty());
    EXPECT_EQ(Air().Actions, expected.Actions);
  }
}

// For cmdActAdd the low half picks the way: 8 appends, 9 inserts at the index in the high half,
// and 7 does nothing. Inserting at 5, the count, is refused. Deleting takes an action's index,
// while the frame commands take its number, so 200 means the action at index 3, and the unknown 6
// means the first. A row without an expected edit must change and announce nothing.
TEST_F(Animations, ListCommandsAnnounceAndKeepThePositionInside) {
  struct Row {
    const char* name;
    int command;
    qint32 argument;
    std::function<void(TAIR&)> expect;
  };
  auto blank = [] {
    TAIRAction action;
    action.Frames.push_back(NewFrame());
    return action;
  };
  const Row rows[] = {
      {"append", cmdActAdd, PackArgument(8, 0), [&](TAIR& a) { a.Actions.push_back(blank()); }},
      {"insert at 1", cmdActAdd, PackArgument(9, 1),
       [&](TAIR& a) { a.Actions.insert(a.Actions.begin() + 1, blank()); }},
      {"insert past the end", cmdActAdd, PackArgument(9, 5), nullptr},
      {"insert at -1", cmdActAdd, PackArgument(9, -1), nullptr},
      {"other way", cmdActAdd, PackArgument(7, 0), nullptr},
      {"delete the last", cmdActDelete, 4, [](TAIR& a) { a.Actions.erase(a.Actions.begin() + 4); }},
      {"delete index past the end", cmdActDelete, 5, nullptr},
      {"delete index -1", cmdActDelete, -1, nullptr},
      {"frame added", cmdFrmAdd, 200, [](TAIR& a) { a.Actions[3].Frames.push_back(NewFrame()); }},
      {"frame added, no such number", cmdFrmAdd, 6,
       [](TAIR& a) { a.Actions[0].Frames.push_back(NewFrame()); }},
      {"frame deleted", cmdFrmDelete, PackArgument(-3, 0),
       [](TAIR& a) { a.Actions[4].Frames.clear(); }},
      {"frame past the end", cmdFrmDelete, PackArgument(200, 3), nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    // The last action is selected, so deleting it forces the position back, and inserting before
    // it must leave a position that still exists.
    Ws->Animation.Select(4, 0);
    TAIR expected;
    expected.LoadFromBytes(kAir);
    if (row.expect) row.expect(expected);
    mvtest::Heard heard(Ws->Animation);
    Run(row.command, row.argument);
    EXPECT_EQ(Air().Actions, expected.Actions);
    EXPECT_EQ(heard.Take(), (row.expect ? std::vector<TDocChange>{{TChangeKind::List, -1}}
                                        : std::vector<TDocChange>{}));
    EXPECT_TRUE(Ws->Animation.CurrentAction()) << "the current action exists";
    const TAIRAction& shown = *Ws->Animation.CurrentAction();
    // Deleting the one frame of action -3 leaves an action without frames, for which having no
    // current frame is right. Any other action must have one.
    EXPECT_TRUE(shown.Frames.empty() || Ws->Animation.CurrentFrame());
  }
}

TEST_F(Animations, RefreshSelectsTheLastActionWhenThePositionIsPastTheEnd) {
  Ws->Animation.Select(4, 0);
  // The list is cut directly, so nothing is announced and the selection still says 4. The refresh
  // must bring it to the last index left, 1.
  Air().Actions.resize(2);  // as another edit could leave it
  mvtest::Heard heard(Ws->Animation);
  Run(cmdAirRefresh);
  EXPECT_EQ(Ws->Animation.Action(), 1);
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::List, -1}}));
  EXPECT_EQ(Ask(cmdActCurrent, 0), QByteArray("1\r\n"));
}

TEST_F(Animations, ActionNumbersAscendByValueEachOnce) {
  Air().Actions[1].Number = -5;
  Air().Actions[2].Number = 12345678;
  // The order is by value: as texts, "12345678" would come before "200". With no actions the
  // answer is an empty file, not an absent one, as having no numbers is a valid answer here.
  EXPECT_EQ(Ask(cmdActNumbers, 0), QByteArray("-5\r\n-3\r\n0\r\n200\r\n12345678\r\n"));
  Air().Actions.clear();
  EXPECT_EQ(Ask(cmdActNumbers, 0), QByteArray(""));
}

TEST_F(Animations, NewOpenSave) {
  mvtest::Heard heard(Ws->Animation);
  PutPath(File("saved.air"));
  Run(cmdAirSave);
  EXPECT_EQ(mvtest::ReadAll(File("saved.air")), kAir) << "an unchanged script saves as read";
  EXPECT_EQ(Ws->Animation.FileName(), File("saved.air"));
  // Discards what the save announced, so that the next check hears the new command alone.
  heard.Take();
  Run(cmdAirNew);
  EXPECT_EQ(Air().Count(), 1);
  EXPECT_TRUE(Ws->Animation.FileName().isEmpty());
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Reset, -1}}));
  PutPath(File("saved.air"));
  Run(cmdAirOpen);
  EXPECT_EQ(Air().Count(), 5);
  EXPECT_EQ(Ws->Animation.FileName(), File("saved.air"));
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Reset, -1}}));
  PutPath(File("missing.air"));
  // A file that cannot be read must leave the open script and its name, or a later save would
  // write to a path that was never opened.
  Run(cmdAirOpen);
  EXPECT_EQ(Air().Count(), 5);
  EXPECT_EQ(Ws->Animation.FileName(), File("saved.air"));
}

// ---------------------------------------------------------------- texts

TEST_F(ToolCommands, TextCommandsReachEachEditor) {
  struct Row {
    const char* name;
    int command;
    int line;  // the second half of the argument for 42 and 58
    QByteArray before;
    Text in;
    QByteArray after;
    Text out;
  };
  // Lines count from 0. Reading gives each line a CR LF, the last one too, whatever endings the
  // text has. Setting stores the text untrimmed, while an inserted line is trimmed and gets an
  // ending of its own. Inserting past the end adds the line after the last, but a negative index
  // is refused, and so is deleting any line that does not exist.
  const Row rows[] = {
      {"get", cmdTxtGet, 0, "a\r\nb\nc", "x", "a\r\nb\nc", "a\r\nb\r\nc\r\n"},
      {"get empty", cmdTxtGet, 0, "", "x", "", ""},
      {"set", cmdTxtSet, 0, "old", " new\r\n", " new\r\n", " new\r\n"},
      {"set without text", cmdTxtSet, 0, "old", kNoFile, "old", kNoFile},
      {"insert at the caret", cmdTxtInsert, 0, "abc", "X\r\nY\r\n", "X\r\nY\r\nabc", "X\r\nY\r\n"},
      {"clear", cmdTxtClear, 0, "abc", "x", "", "x"},
      {"delete line", cmdTxtDeleteLine, 1, "a\r\nb\r\nc", "x", "a\r\nc", "x"},
      {"delete line past the end", cmdTxtDeleteLine, 5, "a\r\nb", "x", "a\r\nb", "x"},
      {"delete line -1", cmdTxtDeleteLine, -1, "a\r\nb", "x", "a\r\nb", "x"},
      {"insert line", cmdTxtInsertLine, 1, "a\r\nc\r\n", "  b \r\n", "a\r\nb\r\nc\r\n", "  b \r\n"},
      {"insert line at the end", cmdTxtInsertLine, 9, "a", "b", "a\r\nb", "b"},
      {"insert line -2", cmdTxtInsertLine, -2, "a", "b", "a", "b"},
      {"insert line without text", cmdTxtInsertLine, 0, "a", kNoFile, "a", kNoFile},
  };
  for (const int editor : {kEditorCommands, kEditorScript, kEditorNotepad}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << "editor " << editor << ", " << row.name);
      Ws->Scripts.Clear();
      // The script editor works on the page shown, so one has to exist and be shown before its
      // buffer can be used.
      Ws->Scripts.Add({});
      Ws->Scripts.SetShown(0);
      TTextBuffer& buffer = editor == kEditorCommands ? Ws->Commands.Buffer()
                            : editor == kEditorScript ? Ws->Scripts.Buffer()
                                                      : Ws->Notepad.Buffer();
      buffer.SetBytes(row.before);
      Put(row.in);
      const bool halves = row.command == cmdTxtDeleteLine || row.command == cmdTxtInsertLine;
      // The line commands carry the editor in the low half and the line in the high half. The
      // others take the whole argument as the editor.
      Run(row.command, halves ? PackArgument(editor, row.line) : editor);
      EXPECT_EQ(buffer.Bytes(), row.after);
      EXPECT_EQ(Answer(), row.out);
    }
  }
  // No page shown, or no such editor: nothing is read, written or changed.
  Ws->Scripts.SetShown(-1);
  Ws->Commands.Buffer().SetBytes("cmd");
  Ws->Notepad.Buffer().SetBytes("note");
  for (const qint32 argument : {qint32(kEditorScript), 3, -1, PackArgument(3, 0)}) {
    for (const int command : {cmdTxtGet, cmdTxtSet, cmdTxtClear, cmdTxtInsert, cmdTxtInsertLine,
                              cmdTxtDeleteLine, cmdTxtClose}) {
      Put(QByteArray("x"));
      Run(command, argument);
      EXPECT_EQ(Answer(), QByteArray("x")) << ToolCommandName(command).toStdString();
    }
  }
  EXPECT_EQ(Ws->Commands.Buffer().Bytes(), QByteArray("cmd"));
  EXPECT_EQ(Ws->Notepad.Buffer().Bytes(), QByteArray("note"));
}

TEST_F(ToolCommands, TextInsertReplacesTheSelectionAsOneEdit) {
  auto& memory = dynamic_cast<TMemoryTextBuffer&>(Ws->Notepad.Buffer());
  memory.SetBytes("one two three");
  // The range runs from 4 up to but not including 7, which is "two". The inserted text has to take
  // its place and not be put in front of it.
  memory.Select(4, 7);
  Put(QByteArray("2"));
  Run(cmdTxtInsert, kEditorNotepad);
  EXPECT_EQ(memory.Bytes(), QByteArray("one 2 three"));
}

TEST_F(ToolCommands, TextOpenSaveCloseKeepTheFileNames) {
  mvtest::WriteAll(File("a.cns"), "[Statedef 0]\r\n");
  Ws->Scripts.Add({QStringLiteral("/old/page.cns"), "page", 0});
  Ws->Scripts.SetShown(0);
  struct Editor {
    int selector;
    std::function<QString()> fileName;
    std::function<QByteArray()> text;
  };
  // Each entry reads the name and text through functions, so every check sees the state after the
  // latest command. The script entry looks at page 0 even after the close command, which relies on
  // closing leaving a page in the list.
  const Editor editors[] = {
      {kEditorCommands, [&] { return Ws->Commands.FileName(); },
       [&] { return Ws->Commands.Buffer().Bytes(); }},
      {kEditorScript, [&] { return Ws->Scripts.Pages[0].FileName; },
       [&] { return Ws->Scripts.Buffer().Bytes(); }},
      {kEditorNotepad, [&] { return Ws->Notepad.FileName(); },
       [&] { return Ws->Notepad.Buffer().Bytes(); }},
  };
  for (const Editor& e : editors) {
    SCOPED_TRACE(e.selector);
    PutPath(File("a.cns"));
    Run(cmdTxtOpen, e.selector);
    EXPECT_EQ(e.text(), QByteArray("[Statedef 0]\r\n"));
    EXPECT_EQ(e.fileName(), File("a.cns"));

    // Opening a file leaves the caret at the start, so the inserted line comes before the text of
    // the file.
    Put(QByteArray("; more\r\n"));
    Run(cmdTxtInsert, e.selector);
    PutPath(File("b.cns"));
    Run(cmdTxtSave, e.selector);
    EXPECT_EQ(mvtest::ReadAll(File("b.cns")), QByteArray("; more\r\n[Statedef 0]\r\n"));
    // A text save writes a copy and keeps the name it was opened under. This differs from sprites,
    // sounds, animations and definitions, which take the name they are saved to.
    EXPECT_EQ(e.fileName(), File("a.cns")) << "saving names no file";

    PutPath(File("missing.cns"));
    Run(cmdTxtOpen, e.selector);
    EXPECT_EQ(e.fileName(), File("a.cns"));

    Run(cmdTxtClose, e.selector);
    EXPECT_EQ(e.text(), QByteArray());
    EXPECT_TRUE(e.fileName().isEmpty());
  }
}

// ---------------------------------------------------------------- definition

const QByteArray kDef =
    "[Info]\r\n"
    "name = \"Kung Fu Man\" ; the name\r\n"
    "displayname = \"Kung Fu Man\"\r\n"
    "versiondate = 04,14,2001\r\n"
    "mugenversion = 04,14,2001\r\n"
    "author = \"Elecbyte\"\r\n"
    "pal.defaults = 1,2,4,3\r\n"
    "\r\n"
    "[Files]\r\n"
    "cmd = kfm.cmd\r\n"
    "cns = kfm.cns\r\n"
    "st = kfm.cns\r\n"
    "stcommon = common1.cns\r\n"
    "sprite = kfm.sff\r\n"
    "anim = kfm.air\r\n"
    "sound = kfm.snd\r\n"
    "pal1 = kfm.act\r\n"
    "pal3 = kfm3.act\r\n"
    "st1 = extra.st\r\n"
    "\r\n"
    "[Arcade]\r\n"
    "intro.storyboard = intro.def\r\n"
    "ending.storyboard = ending.def\r\n";

TEST_F(ToolCommands, DefinitionFieldsByNumber) {
  mvtest::WriteAll(File("kfm.def"), kDef);
  PutPath(File("kfm.def"));
  mvtest::Heard heard(Ws->Definition);
  Run(cmdDefOpen);
  EXPECT_EQ(Ws->Definition.FileName(), File("kfm.def"));
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Reset, -1}}));
  // Values come without their quotes and without the comment after them. Number 13 lists the
  // palettes one to a line, with no gap for the pal2 that the file lacks. An unknown number gives
  // an empty answer.
  const Text answers[] = {
      "Kung Fu Man\r\n",
      "Kung Fu Man\r\n",
      "04,14,2001\r\n",
      "04,14,2001\r\n",
      "Elecbyte\r\n",
      "1,2,4,3\r\n",
      "kfm.sff\r\n",
      "kfm.snd\r\n",
      "kfm.air\r\n",
      "kfm.cmd\r\n",
      "kfm.cns\r\n",
      "kfm.cns\r\n",
      "common1.cns\r\n",
      "kfm.act\r\nkfm3.act\r\n",
      "extra.st\r\n",
      "intro.def\r\n",
      "ending.def\r\n",
      "",
      "",
  };
  const qint32 numbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, -1};
  for (size_t i = 0; i < std::size(numbers); ++i)
    EXPECT_EQ(Ask(cmdDefGet, numbers[i]), answers[i]) << numbers[i];

  struct Set {
    qint32 number;
    Text in;
    Text answer;  // cmdDefGet afterwards
  };
  // Single fields take the first line, trimmed. The palette list takes every line, trims each and
  // drops the blank ones. An empty text clears the extra states, whereas an absent file leaves the
  // field as it is.
  const Set sets[] = {
      {0, "  Kung Fu Woman \r\n", "Kung Fu Woman\r\n"},
      {6, "other.sff\r\nsecond line", "other.sff\r\n"},
      {13, "a.act\r\n\r\n  b.act \r\nc.act\r\n", "a.act\r\nb.act\r\nc.act\r\n"},
      {14, "", ""},
      {16, kNoFile, "ending.def\r\n"},
  };
  for (const Set& set : sets) {
    Put(set.in);
    Run(cmdDefSet, set.number);
    EXPECT_EQ(Ask(cmdDefGet, set.number), set.answer) << set.number;
  }
  const TDefinition before = Ws->Definition.Fields();
  Put(QByteArray("x"));
  Run(cmdDefSet, 17);
  EXPECT_EQ(Ws->Definition.Fields(), before);

  PutPath(File("out.def"));
  Run(cmdDefSave);
  EXPECT_EQ(Ws->Definition.FileName(), File("out.def"));
  TINIStream ini;
  ASSERT_TRUE(ini.Load(File("out.def")));
  // The fields are read back from the saved file, so the comparison covers both the writing and
  // the quoting of each value.
  EXPECT_EQ(ReadDefinitionAsWritten(ini), Ws->Definition.Fields());

  Run(cmdDefNew);
  EXPECT_EQ(Ws->Definition.Fields().Name, QByteArray());
  EXPECT_TRUE(Ws->Definition.FileName().isEmpty());
}

// A definition with a [StageInfo] section describes a stage and not a character. Its text goes to
// the notepad, and the character that is open keeps its fields and its file name, so a later save
// cannot write over the stage.
TEST_F(ToolCommands, OpeningAStageDefinitionFillsTheNotepadOnly) {
  const QByteArray stage =
      "[StageInfo]\r\nname = \"Training\"\r\n[BGdef]\r\nspr = stages/t.sff\r\n";
  mvtest::WriteAll(File("stage.def"), stage);
  Ws->Definition.SetFileName(File("kfm.def"));
  const TDefinition fields = Ws->Definition.Fields();
  PutPath(File("stage.def"));
  Run(cmdDefOpen);
  EXPECT_EQ(Ws->Notepad.Buffer().Bytes(), stage);
  EXPECT_EQ(Ws->Notepad.FileName(), File("stage.def"));
  EXPECT_EQ(Ws->Definition.Fields(), fields);
  EXPECT_EQ(Ws->Definition.FileName(), File("kfm.def"));
}

// ---------------------------------------------------------------- sounds

class Sounds : public ToolCommands {
 protected:
  // The third and fourth values of each sound are its group and sample. Group 65535 is what -1
  // becomes in an unsigned 16-bit half, 4000000000 needs all 32 bits unsigned, and the last sound
  // has no data to export.
  void SetUp() override {
    ToolCommands::SetUp();
    Ws->Sounds.Snd.Sounds = {
        {0, 0, 1, 0, "RIFF-one"}, {0, 0, 65535, 2, "RIFF-two"}, {0, 0, 4000000000u, 7, {}}};
    Ws->Sounds.SetPosition(0);
  }
  TSND& Snd() { return Ws->Sounds.Snd; }
};

TEST_F(Sounds, GetSetAndFind) {
  struct Row {
    int command, index, selector;
    Text in, out;
  };
  // Find takes 16-bit halves, so -1 is compared as 65535 and meets sound 1, whose sample is 2. Get
  // reads the full 32 bits, so it answers 4000000000 without a sign. Selector 2 answers the number
  // of sounds.
  const Row rows[] = {
      {cmdSndGet, 2, 0, kNoFile, "4000000000\r\n"}, {cmdSndGet, 1, 1, kNoFile, "2\r\n"},
      {cmdSndGet, 0, 2, kNoFile, "3\r\n"},          {cmdSndGet, 0, 3, kNoFile, ""},
      {cmdSndGet, 3, 0, kNoFile, kNoFile},          {cmdSndGet, -1, 0, kNoFile, kNoFile},
      {cmdSndFind, -1, 2, kNoFile, "1\r\n"},  // both halves taken as unsigned 16-bit
      {cmdSndFind, 1, 0, kNoFile, "0\r\n"},         {cmdSndFind, 1, 1, kNoFile, "-1\r\n"},
      {cmdSndCurrent, 0, 0, kNoFile, "0\r\n"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Ask(row.command, PackArgument(row.index, row.selector)), row.out)
        << ToolCommandName(row.command).toStdString() << " " << row.index << "," << row.selector;

  struct Set {
    int index, selector;
    Text in;
    quint32 group, sample;  // of that sound afterwards
  };
  // The rows build on one another, so each states both fields as all rows before have left them.
  // Numbers fill 32 unsigned bits: -1 is stored as 4294967295, but 4294967296 is one too many and
  // is refused.
  const Set sets[] = {
      {0, 0, " 12\r\n", 12, 0},
      {0, 1, "-1", 12, 4294967295u},
      {0, 0, "4294967295", 4294967295u, 4294967295u},
      {0, 0, "4294967296", 4294967295u, 4294967295u},
      {0, 1, "x", 4294967295u, 4294967295u},
      {0, 2, "3", 4294967295u, 4294967295u},
      {0, 0, kNoFile, 4294967295u, 4294967295u},
  };
  mvtest::Heard heard(Ws->Sounds);
  for (const Set& set : sets) {
    Put(set.in);
    Run(cmdSndSet, set.index, set.selector);
    EXPECT_EQ(Snd().Sounds[0].Group, set.group);
    EXPECT_EQ(Snd().Sounds[0].Sample, set.sample);
  }
  Put(QByteArray("5"));
  Run(cmdSndSet, 3, 0);
  Run(cmdSndSet, -1, 0);
  EXPECT_TRUE(heard.Take().empty());
}

TEST_F(Sounds, ExportAndImportThroughTheWaveFile) {
  Put(QByteArray("stale\r\n"));
  Run(cmdSndExport, 1);
  const QString wave = Exchange() + QStringLiteral("MV.wav");
  EXPECT_EQ(mvtest::ReadAll(wave), QByteArray("RIFF-two"));
  // The sound itself goes to MV.wav, and the exchange text tells the tool its full path. A refused
  // export writes neither: the wave file stays absent and the text stays as the tool left it.
  EXPECT_EQ(Answer(), QFile::encodeName(QFileInfo(wave).absoluteFilePath()) + "\r\n");

  for (const qint32 refused : {2, 3, -1}) {  // no data, past the end, negative
    QFile::remove(wave);
    Put(QByteArray("stale\r\n"));
    Run(cmdSndExport, refused);
    EXPECT_FALSE(QFileInfo::exists(wave)) << refused;
    EXPECT_EQ(Answer(), QByteArray("stale\r\n"));
  }

  mvtest::WriteAll(File("new.wav"), "RIFF-new");
  PutPath(File("new.wav"));
  Run(cmdSndImport, 2);
  EXPECT_EQ(Snd().Sounds[2].Data, QByteArray("RIFF-new"));
  // The path is still that of a good file, so these two are refused for their index. The count
  // below shows that importing past the end does not add a sound.
  for (const qint32 refused : {3, -1}) {
    Run(cmdSndImport, refused);
  }
  PutPath(File("missing.wav"));
  Run(cmdSndImport, 0);
  EXPECT_EQ(Snd().Sounds[0].Data, QByteArray("RIFF-one"));
  EXPECT_EQ(Snd().Count(), 3);
}

TEST_F(Sounds, ListCommandsAnnounceAndKeepThePositionInside) {
  struct Row {
    int command;
    qint32 argument;
    std::vector<quint32> groups;  // afterwards; empty: unchanged
  };
  // A move takes the sound out and puts it back so that it ends at the target index: moving 0 to 2
  // turns 1, 65535, 4000000000 into 65535, 4000000000, 1. As for sprites, inserting at the count
  // is refused and left to the add command.
  const Row rows[] = {
      {cmdSndAdd, 0, {1, 65535, 4000000000u, 0}},
      {cmdSndDelete, 2, {1, 65535}},
      {cmdSndDelete, 0, {65535, 4000000000u}},
      {cmdSndDelete, 3, {}},
      {cmdSndInsert, 0, {0, 1, 65535, 4000000000u}},
      {cmdSndInsert, 2, {1, 65535, 0, 4000000000u}},
      {cmdSndInsert, 3, {}},
      {cmdSndMove, PackArgument(0, 2), {65535, 4000000000u, 1}},
      {cmdSndMove, PackArgument(2, 0), {4000000000u, 1, 65535}},
      {cmdSndMove, PackArgument(0, 3), {}},
      {cmdSndMove, PackArgument(-1, 0), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << ToolCommandName(row.command).toStdString() << " " << row.argument);
    SetUp();
    Ws->Sounds.SetPosition(2);
    mvtest::Heard heard(Ws->Sounds);
    Run(row.command, row.argument);
    std::vector<quint32> groups;
    for (const TSNDSound& s : Snd().Sounds) groups.push_back(s.Group);
    const std::vector<quint32> expected =
        row.groups.empty() ? std::vector<quint32>{1, 65535, 4000000000u} : row.groups;
    EXPECT_EQ(groups, expected);
    EXPECT_EQ(heard.Take(),
              (row.groups.empty() ? std::vector<TDocChange>{}
                                  : std::vector<TDocChange>{{TChangeKind::List, -1}}));
    EXPECT_TRUE(Ws->Sounds.Valid());
  }
  SetUp();
  for (int i = 0; i < 3; ++i) Run(cmdSndDelete, 0);
  EXPECT_EQ(Snd().Count(), 0);
  // With no sounds left the position is -1, unlike that of the sprites, which stays at 0. Adding a
  // sound and refreshing must bring it back to 0.
  EXPECT_EQ(Ws->Sounds.Position(), -1);
  Run(cmdSndAdd);
  Run(cmdSndRefresh);
  EXPECT_EQ(Ws->Sounds.Position(), 0);
}

TEST_F(Sounds, NewOpenSave) {
  PutPath(File("saved.snd"));
  Run(cmdSndSave);
  EXPECT_EQ(Ws->Sounds.FileName(), File("saved.snd"));
  mvtest::Heard heard(Ws->Sounds);
  Run(cmdSndNew);
  EXPECT_EQ(Snd().Count(), 1);
  EXPECT_TRUE(Ws->Sounds.FileName().isEmpty());
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Reset, -1}}));
  // The path is still in the exchange file from the save, so opening restores the three sounds
  // that the new command replaced.
  Run(cmdSndOpen);
  ASSERT_EQ(Snd().Count(), 3);
  EXPECT_EQ(Snd().Sounds[1].Data, QByteArray("RIFF-two"));
  EXPECT_EQ(Ws->Sounds.FileName(), File("saved.snd"));
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Reset, -1}}));
}

// ---------------------------------------------------------------- window and bad input

TEST_F(ToolCommands, ShowPageGoesToTheWindowForPagesZeroToSix) {
  // The whole argument is checked against 0 to 6. Taking the low half alone would turn 65536 into
  // page 0.
  for (const qint32 page : {0, 3, 6, 7, -1, 65536}) Run(cmdShowPage, page);
  EXPECT_EQ(Window.Pages, (std::vector<int>{0, 3, 6}));
  // A handler may be built without a window. Showing a page must then do nothing, and the count of
  // pages stays at 3.
  TToolCommandHandler alone(*Ws, Exchange());
  alone.Handle(cmdShowPage, 2);
  EXPECT_EQ(Window.Pages.size(), 3u);
}

TEST_F(ToolCommands, MalformedExchangeTextChangesNothing) {
  // The binary text needs its length given, as it would otherwise end at its zero byte. The two 10
  // MB texts stand for input far longer than any number or path.
  const Text bad[] = {
      QByteArray("12a"),
      QByteArray(""),
      QByteArray(" \r\n\t"),
      QByteArray("\xff\xfe\x00\x01\x02", 5),
      QByteArray(10 * 1024 * 1024, '7'),
      QByteArray(10 * 1024 * 1024, '\0'),
  };
  Sff().Sprites = {Sprite(1, 1, Pcx8(1, SeedPalette(1)))};
  Ws->Animation.Air.LoadFromBytes(kAir);
  Ws->Sounds.Snd.Sounds = {{0, 0, 1, 1, "RIFF"}};
  const QByteArray archive = Sff().SaveToBytes();
  const std::vector<TAIRAction> actions = Ws->Animation.Air.Actions;
  const QByteArray sounds = Ws->Sounds.Snd.SaveToBytes();
  for (const Text& text : bad) {
    // Eight bytes are enough to tell the texts apart and keep 10 MB out of a failure message.
    SCOPED_TRACE(text->left(8).toHex().toStdString());
    // The field sets aim at items that exist, so each is refused for its text and not for its
    // index. For the open and import commands the same text is taken as a path, which leads to no
    // file they can use.
    for (const auto& [command, argument] : {std::pair{int(cmdSprSet), PackArgument(0, 2)},
                                            {cmdSndSet, PackArgument(0, 0)},
                                            {cmdActSet, PackArgument(0, 2)},
                                            {cmdFrmSet, PackArgument(0, 0)},
                                            {cmdSffOpen, 1},
                                            {cmdAirOpen, 0},
                                            {cmdSndOpen, 0},
                                            {cmdDefOpen, 0},
                                            {cmdSndImport, 0}}) {
      Put(text);
      Run(command, argument);
    }
    EXPECT_EQ(Sff().SaveToBytes(), archive);
    EXPECT_EQ(Ws->Animation.Air.Actions, actions);
    EXPECT_EQ(Ws->Sounds.Snd.SaveToBytes(), sounds);
    EXPECT_TRUE(Ws->Sprites.FileName().isEmpty());
    EXPECT_TRUE(Ws->Definition.FileName().isEmpty());
  }
}

// ---------------------------------------------------------------- a real character

class ToolCommandsOnKfm : public ToolCommands {
 protected:
  void SetUp() override {
    ToolCommands::SetUp();
    const QString corpus = mvtest::CorpusDir();
    if (corpus.isEmpty() || !QFileInfo::exists(corpus + QStringLiteral("/kfm/kfm.sff")))
      GTEST_SKIP() << "the character corpus (kfm) is not here";
    for (const char* name : {"kfm.sff", "kfm.air", "kfm.def"}) {
      const QString n = QString::fromLatin1(name);
      ASSERT_TRUE(QFile::copy(corpus + QStringLiteral("/kfm/") + n, File(n)));
      // A copy keeps the permissions of its source. If the corpus is read-only, the copies would
      // be too, and could not be written or cleaned up everywhere.
      QFile(File(n)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    PutPath(File("kfm.sff"));
    Run(cmdSffOpen, 1);
    PutPath(File("kfm.air"));
    Run(cmdAirOpen);
    // A failed open keeps the old name, so the names show that both files were really loaded
    // before a test relies on them.
    ASSERT_EQ(Ws->Sprites.FileName(), File("kfm.sff"));
    ASSERT_EQ(Ws->Animation.FileName(), File("kfm.air"));
  }
};

TEST_F(ToolCommandsOnKfm, EverySpriteExportsItsDecodedPixels) {
  const TSFF& sff = Ws->Sprites.Sff;
  ASSERT_GT(sff.Count(), 0);
  EXPECT_EQ(Ask(cmdSprGet, PackArgument(0, 10)), QByteArray::number(sff.Count()) + "\r\n");
  for (int i = 0; i < sff.Count(); ++i) {
    SCOPED_TRACE(i);
    Run(cmdSprExport, i);
    TPCX pcx;
    // The expected picture is decoded directly from the payload the sprite's link leads to, apart
    // from the export command.
    const bool decodes = pcx.LoadFromBytes(sff.Sprites[sff.ResolveLink(i)].Payload);
    QImage bitmap;
    const bool written = bitmap.load(BitmapPath(), "BMP");
    // A payload that cannot be decoded must leave no bitmap. This also relies on the export
    // removing the file of the sprite before it, which would otherwise load here.
    ASSERT_EQ(written, decodes);
    if (!decodes) continue;
    const QImage decoded = pcx.ToImage();
    ASSERT_EQ(bitmap.size(), decoded.size());
    if (pcx.Bits() == 8)
      EXPECT_EQ(Indices(bitmap), Indices(decoded));
    else
      EXPECT_EQ(bitmap.convertToFormat(QImage::Format_RGB888), decoded);
  }
}

TEST_F(ToolCommandsOnKfm, FramesAndActionNumbersMatchTheScript) {
  // The numbers as the file's headers name them.
  std::set<qint32> headers;
  const QRegularExpression header(
      QStringLiteral("^\\[Begin Action (-?\\d+)\\]"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
  const QString air = QString::fromLatin1(mvtest::ReadAll(File("kfm.air")));
  for (auto it = header.globalMatch(air); it.hasNext();)
    headers.insert(it.next().captured(1).toInt());
  QByteArray expected;
  for (const qint32 n : headers) expected += QByteArray::number(n) + "\r\n";
  EXPECT_EQ(Ask(cmdActNumbers, 0), expected);

  const TAIR& script = Ws->Animation.Air;
  const TAIRAction& stand = script.Actions[script.FindAction("0")];
  EXPECT_EQ(Ask(cmdActGet, PackArgument(0, 3)),
            QByteArray::number(static_cast<int>(stand.Frames.size())) + "\r\n");
  for (size_t f = 0; f < stand.Frames.size(); ++f) {
    const Text lines = Ask(cmdFrmGet, PackArgument(0, static_cast<int>(f)));
    ASSERT_TRUE(lines);
    const QList<QByteArray> got = lines->split('\n');
    // Splitting after the twelfth line's ending leaves an empty thirteenth part. The CR stays at
    // the end of each part, which is why the values below are trimmed.
    ASSERT_EQ(got.size(), 13) << "twelve lines, each ending in CR LF";
    const TAIRFrame& frame = stand.Frames[f];
    EXPECT_EQ(got[0].trimmed().toInt(), frame.Group);
    EXPECT_EQ(got[1].trimmed().toInt(), frame.Image);
    EXPECT_EQ(got[2].trimmed().toInt(), frame.X);
    EXPECT_EQ(got[3].trimmed().toInt(), frame.Y);
    EXPECT_EQ(got[4].trimmed().toInt(), frame.Time);
    EXPECT_EQ(got[6].trimmed(), frame.Flip);
    EXPECT_EQ(got[11].trimmed().toInt(), static_cast<int>(stand.Clsn2Default.size()));
  }
  // The index one past the last frame must give no file, so a tool can read frames until the
  // answer is absent.
  EXPECT_EQ(Ask(cmdFrmGet, PackArgument(0, static_cast<int>(stand.Frames.size()))), kNoFile);
}

}  // namespace
