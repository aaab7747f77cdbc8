/*
 * Drives the command page and its two dialogs, one for a command's keys and one for a state entry,
 * through the widgets a user would click. A test loads a text into the page's editor, opens a
 * dialog, changes fields and saves, then compares the editor's bytes with the text it expects. The
 * dialogs do not block: a click that opens one returns at once, and the test goes on while it is
 * visible. Much of the checking is about what must not change, so expected texts are made by
 * replacing single lines in the original.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/Helpers.h"
#include "app/ui/MainForm.h"
#include "scripts/CodePage.h"
#include "scripts/CommandMotion.h"
#include "scripts/cComandos.h"
#include "scripts/ui/CommandDialogs.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"

namespace {

using mvtest::ByteLines;
using mvtest::Std;
using mvtest::TStrings;

// Starts the main window for each test and reaches the dialogs through the command page, so both
// work on the text in that page's editor.
struct CommandDialogsTest : mvtest::MainWindowTest {
  void SetUp() override {
    // The syntax files go into the test's folder before StartWindow, so they are already there
    // when the window comes up.
    for (const char* name : {"Keys-Syntax.fsh", "Kodes-Syntax.fsh", "Str-Syntax.fsh"})
      QFile::copy(QStringLiteral(MV_SOURCE_DIR "/data/") + name, dir.filePath(name));
    StartWindow();
  }
  TCmdPage* Cmd() const { return Page<TCmdPage>(); }
  TCmdKeyForm* Keys() const { return Cmd()->KeyForm(); }
  TCmdEditForm* States() const { return Cmd()->StateForm(); }
  // The list must be refreshed after the text is set, because OpenStates picks entries by their
  // row in it.
  void SetText(const QByteArray& text) {
    Cmd()->Editor()->SetBytes(text);
    Cmd()->RefreshStates();
  }
  QByteArray Text() const { return Cmd()->Editor()->Bytes(); }
  // Looks a widget up by object name among all descendants of the dialog, so renaming a widget in
  // the program breaks the tests that use it. Require gets the pointer before it is used.
  template <class T>
  static T* In(QWidget* dialog, const char* name) {
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    mvtest::Require(widget, name);
    return widget;
  }
  // Looks for QAbstractButton, so push buttons, tool buttons and check boxes can all be clicked by
  // name.
  void Click(QWidget* dialog, const char* name) { In<QAbstractButton>(dialog, name)->click(); }
  void ClickPage(const char* name) { Click(Cmd(), name); }
  // Opens the state dialog on list row `row` (none for -1), as the page's button does.
  void OpenStates(int row) {
    auto* list = In<QTableView>(Cmd(), "cStateList");
    // Cleared first, so that row -1 really opens the dialog without an entry and not with the row
    // an earlier call selected.
    list->clearSelection();
    if (row >= 0) list->selectRow(row);
    ClickPage("EditCMD");
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(States()->isVisible());
  }
  // Gives the memo's raw bytes, while Field gives decoded text; comparisons of line ends need the
  // bytes.
  QByteArray Memo(const char* name) const { return In<TMugenEditor>(States(), name)->Bytes(); }
  QString Field(const char* name) const { return In<QLineEdit>(States(), name)->text(); }
};

// The trigger numbers run 1, 3, 2 on purpose of the combo test, and only the first entry has a
// value. The tests also count on the first line being 9 bytes long.
const QByteArray kCommands =
    "; moves\r\n"
    "[Command]\r\n"
    "name = \"a\"\r\n"
    "command = a\r\n"
    "\r\n"
    "[Statedef -1]\r\n"
    "\r\n"
    ";Punch\r\n"
    "[State -1, Punch]\r\n"
    "type = ChangeState\r\n"
    "value = 200\r\n"
    "trigger1 = x\r\n"
    "trigger3 = y\r\n"
    "trigger2 = z\r\n"
    "\r\n"
    "[State -1, Turn]\r\n"
    "type = Turn\r\n"
    "trigger1 = command = \"a\"\r\n";

TEST_F(CommandDialogsTest, KeypadClicksWriteANewCommandBlock) {
  SetText(kCommands);
  ClickPage("EditKey");
  ASSERT_TRUE(Keys()->isVisible());
  EXPECT_EQ(Keys()->windowTitle(), "Insert Command");
  EXPECT_EQ(In<QLineEdit>(Keys(), "Time")->text(), "time = 15");
  // Removing from an empty list changes nothing.
  Click(Keys(), "DelChar");
  EXPECT_TRUE(Keys()->Tokens().isEmpty());
  // Each key button is named "Key" and its token. The six clicks give ~, D, DF, F, x, y, and
  // DelChar takes off the last, y.
  for (const char* key : {"Key~", "KeyD", "KeyDF", "KeyF", "Keyx", "Keyy"}) Click(Keys(), key);
  Click(Keys(), "DelChar");
  EXPECT_EQ(Std(Keys()->Tokens()), (TStrings{"~", "D", "DF", "F", "x"}));
  In<QLineEdit>(Keys(), "cEName")->setText(QStringLiteral("QCF_x"));
  Click(Keys(), "AddKeys");

  EXPECT_FALSE(Keys()->isVisible());
  // -1 stands for a new command, while StartEdit is given the place of an existing one, counted
  // from 0.
  EXPECT_EQ(Keys()->Index(), -1);
  // The "~" joins the key after it without a comma: ~, D, DF becomes "~D,DF". The blank line at
  // the end keeps the block apart from the one that follows.
  const QByteArray block =
      "[command]\r\nname = \"QCF_x\"\r\ncommand = ~D,DF,F,x\r\ntime = 15\r\n\r\n";
  // Byte 9 is just after "; moves" and its CRLF, so the new block stands before the first
  // [Command], below the opening comment.
  EXPECT_EQ(Text().toStdString(), (QByteArray(kCommands).insert(9, block)).toStdString());

  // Opened again, the dialog starts empty.
  ClickPage("EditKey");
  EXPECT_TRUE(Keys()->Tokens().isEmpty());
  EXPECT_EQ(In<QLineEdit>(Keys(), "cEName")->text(), "");
  Click(Keys(), "CancelKeys");
  EXPECT_FALSE(Keys()->isVisible());
}

TEST_F(CommandDialogsTest, ACommandChosenInTheStateDialogShowsItsTokensAndSavesComposed) {
  struct TCase {
    QByteArray Motion;
    TStrings Tokens;
    QByteArray Saved;
  };
  // In the second motion the D has a blank before its comma and yields no token, so a save with
  // changed keys writes only what the dialog shows: "DF,a".
  const TCase cases[] = {
      {"~D, DF, F, x", {"~", "D", "DF", "F", "x"}, "~D,DF,F,x"},
      {"D ,DF", {"DF"}, "DF"},
      {"x+y", {"x", "+", "y"}, "x+y"},
  };
  for (const TCase& c : cases) {
    const QByteArray text = "[Command]\r\nname = \"move\"\r\ncommand = " + c.Motion +
                            "\r\ntime = 20\r\n\r\n[Statedef -1]\r\n";
    SetText(text);
    OpenStates(-1);
    auto* box = In<QComboBox>(States(), "CommBox");
    ASSERT_EQ(box->count(), 1);
    // The length in the drop-down leaves blanks out: "~D, DF, F, x" counts as "~D,DF,F,x", which
    // is 9.
    QByteArray blankless = c.Motion;
    blankless.replace(" ", "");
    EXPECT_EQ(box->itemText(0), QStringLiteral("move (length = %1)").arg(blankless.size()));
    EXPECT_EQ(Std(States()->Tokens()), c.Tokens) << c.Motion.toStdString();

    Click(States(), "EditCmd");
    ASSERT_TRUE(Keys()->isVisible());
    EXPECT_EQ(Std(Keys()->Tokens()), c.Tokens);
    EXPECT_EQ(In<QLineEdit>(Keys(), "cEName")->text(), "move");
    EXPECT_EQ(In<QLineEdit>(Keys(), "Time")->text(), "time = 20");
    Click(Keys(), "AddKeys");
    EXPECT_EQ(Text().toStdString(), text.toStdString()) << "saved unchanged: nothing written";

    // Its time changed, the time line alone is written; its keys changed, the motion is
    // written as the dialog composes it.
    Click(States(), "EditCmd");
    In<QLineEdit>(Keys(), "Time")->setText("time = 21");
    Click(Keys(), "AddKeys");
    // Built up over both saves: the time is replaced here and the motion further down, because the
    // second save works on the text the first one wrote.
    QByteArray expected = text;
    expected.replace("time = 20", "time = 21");
    EXPECT_EQ(Text().toStdString(), expected.toStdString());
    Click(States(), "EditCmd");
    Click(Keys(), "Keya");
    Click(Keys(), "AddKeys");
    // Composing drops the blanks of the motion: "~D, DF, F, x" with an added a becomes
    // "~D,DF,F,x,a".
    expected.replace("command = " + c.Motion, "command = " + c.Saved + ",a");
    EXPECT_EQ(Text().toStdString(), expected.toStdString());
    // The state dialog was opened once and served all three rounds of EditCmd; it is closed before
    // the next case loads its text.
    Click(States(), "CancelState");
  }
}

TEST_F(CommandDialogsTest, ComboTriggersNumberOnFromTheLastTriggerLine) {
  SetText(kCommands);
  OpenStates(0);
  EXPECT_EQ(States()->windowTitle(), "Command States Editor");
  EXPECT_EQ(Field("GolpeName"), "Punch");
  EXPECT_EQ(Field("StateName"), "Punch");
  EXPECT_EQ(Field("StateValue"), "200");
  // The triggers keep the order of the file, not of their numbers, and the memo's text has no line
  // end after its last line.
  EXPECT_EQ(Memo("SynMemo1").toStdString(), "trigger1 = x\r\ntrigger3 = y\r\ntrigger2 = z");
  EXPECT_EQ(Memo("SynMemo2").toStdString(),
            ";Punch\r\n[State -1, Punch]\r\ntype = ChangeState\r\nvalue = 200");

  auto* combos = In<QTreeWidget>(States(), "Combos");
  ASSERT_EQ(combos->topLevelItemCount(), 1) << "only entries with a value chain on";
  EXPECT_EQ(combos->topLevelItem(0)->text(1), "200");
  combos->topLevelItem(0)->setCheckState(0, Qt::Checked);
  // The new number is one more than that of the last trigger line, not of the highest: the last
  // line is trigger2, so the chain gets trigger3 although a trigger3 already stands above it.
  const QByteArray comboLines = "trigger3 = stateno = 200\r\ntrigger3 = movecontact";
  EXPECT_EQ(Memo("SynMemo3").toStdString(), comboLines.toStdString());

  In<QCheckBox>(States(), "sCheckBox2")->setChecked(true);
  Click(States(), "AddState");
  EXPECT_FALSE(States()->isVisible());
  // The chained lines go straight below the entry's last trigger, and the blank line before the
  // next entry stays.
  EXPECT_TRUE(Text().contains("trigger2 = z\r\n" + comboLines + "\r\n\r\n[State -1, Turn]"))
      << Text().toStdString();
  In<QCheckBox>(States(), "sCheckBox2")->setChecked(false);
}

TEST_F(CommandDialogsTest, WithoutASelectedRowANewEntryGoesToTheTopOfTheStateSection) {
  SetText(kCommands);
  OpenStates(-1);
  EXPECT_EQ(Field("GolpeName"), "");
  EXPECT_EQ(In<QComboBox>(States(), "StateType")->currentText(), "ChangeState");
  // With no row selected the triggers start from a template with an empty command name, even
  // though the text does define a command.
  EXPECT_EQ(Memo("SynMemo1").toStdString(),
            "triggerall = command = \"\"\r\ntrigger1 = (statetype = s) && ctrl");
  // GolpeName becomes the comment line above the entry, StateName the label inside its header.
  In<QLineEdit>(States(), "GolpeName")->setText(QStringLiteral("Fireball"));
  In<QLineEdit>(States(), "StateName")->setText(QStringLiteral("QCF"));
  In<QLineEdit>(States(), "StateValue")->setText(QStringLiteral("1000"));
  Click(States(), "AddState");

  QByteArray expected = kCommands;
  // "[Statedef -1]" and its CRLF are 15 bytes, so the entry follows that header directly. It
  // brings its own blank line in front, and the one that was already there now parts it from
  // ;Punch.
  expected.insert(expected.indexOf("[Statedef -1]\r\n") + 15,
                  "\r\n;Fireball\r\n[State -1, QCF]\r\ntype = ChangeState\r\nvalue = 1000\r\n"
                  "triggerall = command = \"\"\r\ntrigger1 = (statetype = s) && ctrl\r\n");
  EXPECT_EQ(Text().toStdString(), expected.toStdString());
  // The page's list shows the new entry first.
  auto* list = In<QTableView>(Cmd(), "cStateList");
  // Two entries from the text and the new one. Column 1 shows the label from the header (QCF), not
  // the comment (Fireball).
  ASSERT_EQ(list->model()->rowCount(), 3);
  EXPECT_EQ(list->model()->index(0, 1).data().toString(), "QCF");
  // The whole entry goes with one undo.
  Cmd()->Editor()->undo();
  // Holds only if the whole entry is written as a single undo step.
  EXPECT_EQ(Text(), kCommands);
}

TEST_F(CommandDialogsTest, AnEntryWithoutValueLoadsAnEmptyValueAfterOneWithAValue) {
  SetText(kCommands);
  OpenStates(0);
  EXPECT_EQ(Field("StateValue"), "200");
  Click(States(), "CancelState");
  // The same dialog opens a second time, so the 200 from the first entry must be cleared when the
  // new entry has no value line.
  OpenStates(1);
  EXPECT_EQ(Field("StateName"), "Turn");
  EXPECT_EQ(Field("StateValue"), "");
  EXPECT_EQ(In<QComboBox>(States(), "StateType")->currentText(), "Turn");
  // Its command is chosen in the drop-down.
  EXPECT_EQ(In<QComboBox>(States(), "CommBox")->currentText(), "a (length = 1)");
  EXPECT_EQ(Text(), kCommands) << "nothing is written without Add / Update";
}

TEST_F(CommandDialogsTest, BrokenTextsOpenBothDialogs) {
  struct TCase {
    QByteArray Text;
    int Items;
  };
  // Items is the number of commands in the drop-down. In the first text one name stands against
  // two motions, and none is listed rather than a wrong pair.
  const TCase cases[] = {
      // A block without its name: the names no longer pair with the motions.
      {"[Command]\r\nname = \"a\"\r\ncommand = a\r\n[Command]\r\ncommand = b\r\n"
       "[Statedef -1]\r\n[State -1, x]\r\ntype = Null\r\n",
       0},
      // No state section, a name without its closing quote.
      {"[Command]\r\nname = \"a\r\ncommand = ~D, DF\r\n", 1},
      {"[State -1, \r\ntrigger1 = command = \"\r\n", 0},
      {"", 0},
  };
  for (const TCase& c : cases) {
    SetText(c.Text);
    // "[State" also matches "[Statedef", so a new case with only the section header would ask for
    // row 0 too.
    OpenStates(c.Text.contains("[State") ? 0 : -1);
    EXPECT_EQ(In<QComboBox>(States(), "CommBox")->count(), c.Items) << c.Text.toStdString();
    // Clicked even when the drop-down is empty; nothing may be written whether or not there is a
    // command to edit.
    Click(States(), "EditCmd");
    Click(States(), "CancelState");
    ClickPage("EditKey");
    Click(Keys(), "CancelKeys");
    EXPECT_EQ(Text(), c.Text);
  }
}

// A command changed in the dialog: only the line of the value that changed is written; the
// others keep their comments, and the motion keeps what the keypad cannot show (">").
TEST_F(CommandDialogsTest, AChangedCommandRewritesOnlyTheLineOfTheChangedValue) {
  const QByteArray text =
      "[Command]\r\nname = \"QCF_x\" ;fireball\r\ncommand = ~D, DF, F, >x\r\n"
      "time = 15 ;short\r\n\r\n[Statedef -1]\r\n";
  struct TCase {
    const char* What;
    // Runs between StartEdit and AddKeys. It looks the widgets up only when called, so the table
    // can be built before the dialog is shown.
    std::function<void()> Change;
    QByteArray Line;  // the line that changes
    QByteArray Now;   // and what it becomes
  };
  // The line that changes is written anew and loses its comment (";fireball", ";short"). Changed
  // keys also lose the ">", since the motion is then composed from the tokens: x is deleted and
  // "~D,DF,F" remains.
  const TCase cases[] = {
      {"the name", [this] { In<QLineEdit>(Keys(), "cEName")->setText(QStringLiteral("QCF_y")); },
       "name = \"QCF_x\" ;fireball", "name = \"QCF_y\""},
      {"the time", [this] { In<QLineEdit>(Keys(), "Time")->setText(QStringLiteral("time = 20")); },
       "time = 15 ;short", "time = 20"},
      {"the keys", [this] { Click(Keys(), "DelChar"); }, "command = ~D, DF, F, >x",
       "command = ~D,DF,F"},
  };
  for (const TCase& c : cases) {
    // Loaded afresh for each case, so a change never carries over into the next.
    SetText(text);
    // The motion and the time are passed as they stand in the file, with the leading blank and the
    // comment, while the name comes without its quotes.
    Keys()->StartEdit("QCF_x", " ~D, DF, F, >x", "time = 15 ;short", 0);
    c.Change();
    Click(Keys(), "AddKeys");
    QByteArray expected = text;
    expected.replace(c.Line, c.Now);
    EXPECT_EQ(Text().toStdString(), expected.toStdString()) << c.What;
  }
}

// Updating an entry writes the fields and triggers that changed; a commented-out trigger
// and the blank lines around the entry stay where they are.
TEST_F(CommandDialogsTest, UpdatingAnEntryKeepsTheLinesTheAuthorDidNotChange) {
  const QByteArray text =
      "[Command]\r\nname = \"a\"\r\ncommand = a\r\n\r\n[Statedef -1]\r\n\r\n"
      ";Fireball\r\n\r\n[State -1, Fireball]\r\ntype = ChangeState\r\nvalue = 1000\r\n"
      "triggerall = command = \"a\"\r\n;triggerall = random < 300\r\ntrigger1 = ctrl\r\n"
      "\r\n[State -1, Kick]\r\ntype = ChangeState\r\nvalue = 200\r\n";
  SetText(text);
  OpenStates(0);
  // Saving with nothing touched must give back the same bytes, including the blank line between
  // the label and the header.
  Click(States(), "AddState");
  EXPECT_EQ(Text().toStdString(), text.toStdString()) << "saved unchanged";

  OpenStates(0);
  In<QLineEdit>(States(), "StateValue")->setText(QStringLiteral("1001"));
  Click(States(), "AddState");
  QByteArray expected = text;
  expected.replace("value = 1000", "value = 1001");
  EXPECT_EQ(Text().toStdString(), expected.toStdString());

  // Without the head, the entry keeps the head it has; a trigger added goes below the last.
  OpenStates(0);
  In<QCheckBox>(States(), "sCheckBox1")->setChecked(false);
  auto* triggers = In<TMugenEditor>(States(), "SynMemo1");
  // The memo's text ends without a line end, so the added trigger brings its own CRLF in front.
  triggers->SetBytes(triggers->Bytes() + "\r\ntrigger2 = movecontact");
  Click(States(), "AddState");
  In<QCheckBox>(States(), "sCheckBox1")->setChecked(true);
  expected.replace("trigger1 = ctrl\r\n", "trigger1 = ctrl\r\ntrigger2 = movecontact\r\n");
  EXPECT_EQ(Text().toStdString(), expected.toStdString());
}

// Needs no window: it compares the finished strip with the layout and the single pictures it is
// made of.
TEST(CommandStrip, PicturesSitOnTheBackgroundWhereTheLayoutPutsThem) {
  const QList<QByteArray> tokens{"~", "D", "a", "3"};
  const QSize size(200, 34);
  const QImage strip = MotionStrip(tokens, size);
  ASSERT_EQ(strip.size(), size);
  const QColor background(214, 211, 206);
  const QList<TTokenPlace> places = StripLayout(tokens, TokenPictureSizes(), size.height());
  for (const TTokenPlace& place : places) {
    const QImage picture = TokenPicture(place.Token).toImage();
    // Some pixel of each picture shows where the layout put it.
    bool drawn = false;
    // Stops at the first pixel that proves the picture is there. It has to be opaque, since a
    // translucent one is blended with what lies below, and must differ from the background, or an
    // empty strip would pass.
    for (int y = 0; y < picture.height() && !drawn; ++y)
      for (int x = 0; x < picture.width() && !drawn; ++x)
        drawn = qAlpha(picture.pixel(x, y)) == 255 &&
                strip.pixelColor(place.X + x, place.Y + y) == picture.pixelColor(x, y) &&
                picture.pixelColor(x, y) != background;
    EXPECT_TRUE(drawn) << place.Token.toStdString();
  }
  const TTokenPlace& last = places.back();
  // The right edge of the last picture: its place plus the width for its token class. From there
  // on the strip must be bare, sampled at every seventh pixel of the middle row.
  const int end = last.X + TokenPictureSizes()[static_cast<int>(TokenClass(last.Token))].width();
  for (int x = end; x < size.width(); x += 7)
    EXPECT_EQ(strip.pixelColor(x, size.height() / 2), background) << x;
}

// Every command of a real CMD file opens in the command dialog, and saving it unchanged
// leaves the file as it was, byte for byte (blanks in motions and comments after names too).
// A command file in Shift-JIS: names and labels show in Japanese and are written back in
// Shift-JIS; a character Shift-JIS cannot hold is refused by the box.
TEST_F(CommandDialogsTest, NamesAndLabelsFollowTheCommandFilesCodePage) {
  // Six bytes for three characters, two each.
  const QByteArray hadouken = "\x94\x67\x93\xae\x8c\x9d";  // "波動拳"
  const QByteArray text = "[Command]\r\nname = \"" + hadouken +
                          "\"\r\ncommand = a\r\n\r\n[Statedef -1]\r\n\r\n[State -1, " + hadouken +
                          "]\r\ntype = ChangeState\r\nvalue = 1000\r\n";
  form->Ws().Commands.Load(text);
  Cmd()->RefreshStates();
  OpenStates(0);
  EXPECT_EQ(Field("StateName"), QStringLiteral(u"波動拳"));
  // Closes the dialog without writing, so the text is still the loaded one when the key dialog
  // opens.
  States()->reject();

  TComandos cmd;
  cmd.ScanCommands(text);
  ASSERT_EQ(cmd.Names.size(), 1);
  // Names, Commands and Times run in parallel: the same index gives the parts of one command. They
  // hold the file's own bytes, and the name box shows them decoded.
  Keys()->StartEdit(cmd.Names[0], cmd.Commands[0], cmd.Times[0], 0);
  auto* name = In<QLineEdit>(Keys(), "cEName");
  EXPECT_EQ(name->text(), QStringLiteral(u"波動拳"));
  name->setText(QStringLiteral(u"昇龍拳"));
  // Every box of the dialogs refuses what Shift-JIS cannot hold and says so as the script
  // editor does, in the status bar too.
  const QString refusal = RefusedCharacterText(QStringLiteral(u"€"), TCodePage::ShiftJis);
  for (QLineEdit* box : {name, In<QLineEdit>(Keys(), "Time")}) {
    // Cleared for each box; otherwise the message left by the first would satisfy the check for
    // the second.
    form->statusBar()->clearMessage();
    const QString before = box->text();
    // insert() validates its result as typing does, so a refused character leaves the old text
    // standing.
    box->insert(QStringLiteral(u"€"));
    EXPECT_EQ(box->text(), before) << "refused";
    EXPECT_EQ(form->statusBar()->currentMessage(), refusal) << box->objectName().toStdString();
  }
  Click(Keys(), "AddKeys");
  EXPECT_TRUE(Text().contains("name = \"\x8f\xb8\x97\xb4\x8c\x9d\"")) << Text().toStdString();

  OpenStates(0);
  form->statusBar()->clearMessage();
  // Pasting is another way in besides typing, and the memo must refuse the character there with
  // the same message.
  QApplication::clipboard()->setText(QStringLiteral(u"€"));
  In<TMugenEditor>(States(), "SynMemo1")->paste();
  EXPECT_EQ(form->statusBar()->currentMessage(), refusal) << "the trigger memo";
  States()->reject();
}

TEST_F(CommandDialogsTest, CorpusCommandsSavedUnchangedLeaveTheFileAsItWas) {
  const QString corpus = mvtest::CorpusDir();
  if (corpus.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  const QByteArray original = mvtest::ReadAll(corpus + "/kfm/kfm.cmd");
  SetText(original);
  TComandos cmd;
  cmd.ScanCommands(original);
  ASSERT_GT(cmd.Commands.size(), 0);
  for (qsizetype i = 0; i < cmd.Commands.size(); ++i) {
    // The index comes from the scan of the original text. It stays right through the loop because
    // each round ends with the text proved unchanged.
    Keys()->StartEdit(cmd.Names[i], cmd.Commands[i], cmd.Times[i], static_cast<int>(i));
    EXPECT_FALSE(Keys()->Tokens().isEmpty()) << cmd.Names[i].toStdString();
    Click(Keys(), "AddKeys");
    // Stops at the first difference, since the remaining commands were scanned from a text that
    // would no longer be the one in the editor.
    ASSERT_EQ(Text(), original) << cmd.Names[i].toStdString();
  }
  // A change is written: the same command with one token less.
  Keys()->StartEdit(cmd.Names[0], cmd.Commands[0], cmd.Times[0], 0);
  Click(Keys(), "DelChar");
  Click(Keys(), "AddKeys");
  EXPECT_NE(Text(), original);
}

}  // namespace
