/*
 * Checks finding and replacing in a Scintilla editor, from the remembered search texts and the
 * search run itself to the dialogs and the command that joins them. The fixture's editor holds one
 * byte per character, so the tables give matches and selections as byte offsets. Questions about a
 * replacement are answered either by a scripted queue or in the real dialogs, through handlers set
 * up with WhenModal. Such a handler has to be in place before the call or click that opens its
 * dialog, which is why handlers are nested in the order the dialogs appear. The settings object is
 * both input and output: a run of the dialog or command leaves its history and flags there for the
 * next one.
 */
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <deque>
#include <vector>

#include "scripts/ui/SearchDialogs.h"
#include "scripts/ui/TextEditor.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

const QString kEnglish = QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl");

struct SearchDialogsTest : ::testing::Test {
  QsciScintilla editor;

  SearchDialogsTest() {
    // With UTF-8 off "\xe9" takes one position; as UTF-8 it would take two and move every offset
    // after it.
    editor.setUtf8(false);
    editor.resize(400, 300);
  }
  // Loads the bytes by message with their length, so they reach the editor without a conversion
  // from QString. The undo buffer is emptied last, so that an undo in a test cannot take back the
  // load itself.
  void SetText(const QByteArray& bytes) {
    editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                         static_cast<unsigned long>(bytes.size()), bytes.constData());
    editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  }
  QByteArray Text() const { return editor.text().toLatin1(); }
  // The anchor may lie after the caret, which is the state a backwards match leaves behind.
  void Select(int anchor, int caret) {
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, caret);
  }
  long Send(unsigned int message) const { return editor.SendScintilla(message); }
  // Scintilla gives the lower position first whichever end holds the caret, so the direction of a
  // selection has to be checked through the caret position.
  std::pair<long, long> Selection() const {
    return {Send(QsciScintillaBase::SCI_GETSELECTIONSTART),
            Send(QsciScintillaBase::SCI_GETSELECTIONEND)};
  }
  QByteArray Selected() const { return editor.selectedText().toLatin1(); }
};

// Takes any root, since the dialogs searched with it exist only while their handlers run.
template <class T>
T* Find(QWidget* root, const char* name) {
  auto* found = root->findChild<T*>(QString::fromLatin1(name));
  mvtest::Require(found, name);
  return found;
}

// A prompt that answers from a list and writes down each question: where the match
// starts and what is selected when it is asked.
struct TScriptedPrompt {
  std::deque<TReplaceAnswer> answers;
  std::vector<std::pair<int, QByteArray>> asked;

  // The returned function keeps a pointer to this object, so the object has to outlive the run
  // that asks.
  TReplacePrompt Prompt() {
    return [this](QsciScintilla* editor, int line, int index) {
      // Recorded before the answer is given, so the position counts in the text as changed by the
      // earlier answers only.
      asked.emplace_back(editor->positionFromLineIndex(line, index),
                         editor->selectedText().toLatin1());
      // Cancel ends the run here, so a search that keeps asking gives a failure and not an endless
      // loop.
      if (answers.empty()) {
        ADD_FAILURE() << "asked once too often";
        return TReplaceAnswer::Cancel;
      }
      const TReplaceAnswer answer = answers.front();
      answers.pop_front();
      return answer;
    };
  }
};

TEST(SearchSettingsTest, HistoryKeepsTenNewestFirstEachOnce) {
  QStringList history;
  // Twelve texts go in, "1" first. With room for ten, "12" down to "3" remain.
  for (int i = 1; i <= 12; ++i) TSearchSettings::AddToHistory(history, QString::number(i));
  ASSERT_EQ(history.size(), 10);
  EXPECT_EQ(history.first(), "12");
  EXPECT_EQ(history.last(), "3") << "the two oldest fell off";
  // "7" is already in the list, so it moves to the front, the length stays ten and "12" becomes
  // second.
  TSearchSettings::AddToHistory(history, "7");
  ASSERT_EQ(history.size(), 10);
  EXPECT_EQ(history.first(), "7");
  EXPECT_EQ(history.count("7"), 1) << "moved, not copied";
  EXPECT_EQ(history.at(1), "12");
  TSearchSettings::AddToHistory(history, "");
  EXPECT_EQ(history.first(), "7") << "an empty text is not remembered";
  TSearchSettings::AddToHistory(history, "HIT");
  TSearchSettings::AddToHistory(history, "hit");
  EXPECT_EQ(history.mid(0, 2), (QStringList{"hit", "HIT"})) << "letter case makes another text";
}

// Line 0 "hit Hit=1 hitdef" (0..16, CR LF), line 1 "HIT caf\xe9 hit" (18..30, LF),
// line 2 "end" (31..34).
const QByteArray kText = "hit Hit=1 hitdef\r\nHIT caf\xe9 hit\nend";

TEST_F(SearchDialogsTest, SearchesWithEveryOption) {
  // Each row gives the settings, the selection before the run and the selection expected after it.
  // With whole words from 1, the "Hit" at 4 is passed over because of its "=", and "hitdef"
  // because it is longer, so the match is "HIT" at 18. The selection 9 to 22 holds "hit" at 10 and
  // "HIT" at 18, and the direction decides which is found. "hitdef" needs 10 to 16, so a selection
  // ending at 12 finds nothing and keeps only a caret at 12.
  const struct {
    const char* name;
    const char* search;  // Latin-1
    bool caseSensitive, wholeWords, backwards, fromCaret, selectionOnly, regex;
    int anchor, caret;
    bool found;
    int start, end;  // the selection afterwards (start == end: caret only)
  } cases[] = {
      // clang-format off
      {"from the caret", "hit", false, false, false, true, false, false, 0, 0, true, 0, 3},
      {"on from the last match", "hit", false, false, false, true, false, false, 0, 3, true, 4, 7},
      {"letter case", "hit", true, false, false, true, false, false, 0, 3, true, 10, 13},
      {"whole words: '=' is a word character", "hit", false, true, false, true, false, false, 1,
       1, true, 18, 21},
      {"whole words and case", "hit", true, true, false, true, false, false, 1, 1, true, 27, 30},
      {"backwards from the caret", "hit", false, false, true, true, false, false, 18, 18, true, 10,
       13},
      {"backwards from the last match", "hit", false, false, true, true, false, false, 13, 10, true,
       4, 7},
      {"whole text ignores the caret", "hit", false, false, false, false, false, false, 20, 20,
       true, 0, 3},
      {"whole text backwards", "hit", false, false, true, false, false, false, 5, 5, true, 27, 30},
      {"in the selection", "hit", false, false, false, true, true, false, 9, 22, true, 10, 13},
      {"in the selection backwards", "hit", false, false, true, true, true, false, 9, 22, true, 18,
       21},
      {"match must lie inside the selection", "hitdef", false, false, false, true, true, false, 4,
       12, false, 12, 12},
      {"Latin-1 letters fold", "CAF\xc9", false, false, false, true, false, false, 0, 0, true, 22,
       26},
      {"regex: ^ is a line start", "^h\\w+", false, false, false, true, false, true, 5, 5, true, 18,
       21},
      {"regex: $ before CR LF", "f$", false, false, false, true, false, true, 0, 0, true, 15, 16},
      {"regex: . takes a Latin-1 byte", "caf.", true, false, false, true, false, true, 0, 0, true,
       22, 26},
      {"regex and whole words", "h.t", true, true, false, true, false, true, 1, 1, true, 27, 30},
      {"not found: caret to the selection's end", "zzz", false, false, false, true, false, false, 4,
       7, false, 7, 7},
      {"not found backwards: to its start", "zzz", false, false, true, true, false, false, 7, 4,
       false, 4, 4},
      {"a broken expression finds nothing", "(", false, false, false, true, false, true, 4, 7,
       false, 7, 7},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Text, selection and settings are set anew for each row, so no row depends on the match of
    // the one before.
    SetText(kText);
    Select(c.anchor, c.caret);
    TSearchSettings s;
    s.SearchText = QString::fromLatin1(c.search);
    s.CaseSensitive = c.caseSensitive;
    s.WholeWords = c.wholeWords;
    s.Backwards = c.backwards;
    s.SearchFromCaret = c.fromCaret;
    s.SelectionOnly = c.selectionOnly;
    s.RegularExpression = c.regex;
    // The two flags stand for replacing and for replacing all; both are off in a plain search.
    EXPECT_EQ(RunSearch(&editor, s, false, false), c.found);
    // After a failed search start and end are equal: the old selection is dropped and the caret
    // stays at the end the search was heading for.
    EXPECT_EQ(Selection(), std::make_pair(long(c.start), long(c.end)));
    if (c.found) {
      // Searching on moves from where this match left the caret.
      EXPECT_EQ(Send(QsciScintillaBase::SCI_GETCURRENTPOS), c.backwards ? c.start : c.end);
    }
    EXPECT_EQ(Text(), kText) << "a search changes nothing";
  }
}

TEST_F(SearchDialogsTest, ReplacesAskingForEachMatch) {
  using A = TReplaceAnswer;
  // The asked positions move with the replacements made so far. In the first row Yes at 0 makes
  // "bb1 a2 a3 a4", so the next match is at 4. No leaves it, the third is at 7, and Yes there
  // pushes the last from 10 to 11. Going backwards, a replacement lies behind the matches still to
  // come, so 6, 3 and 0 are their places in the original text. The expression row uses both ways
  // to name a group, "\2" and "$1", and turns "a1" into "1a".
  const struct {
    const char* name;
    QByteArray text;
    QString search, replace;
    bool backwards, all, regex;
    std::deque<A> answers;
    std::vector<int> askedAt;  // where each asked match started, in the text of that moment
    QByteArray result;
  } cases[] = {
      // clang-format off
      {"no skips exactly that match; cancel stops", "a1 a2 a3 a4", "a", "bb", false, true, false,
       {A::Yes, A::No, A::Yes, A::Cancel}, {0, 4, 7, 11}, "bb1 a2 bb3 a4"},
      {"yes to all stops asking", "a1 a2 a3 a4", "a", "bb", false, true, false,
       {A::No, A::YesToAll}, {0, 3}, "a1 bb2 bb3 bb4"},
      {"backwards", "a1 a2 a3", "A", "bb", true, true, false, {A::Yes, A::No, A::Yes}, {6, 3, 0},
       "bb1 a2 bb3"},
      {"one replace ends after the first match", "a1 a2", "a", "b", false, false, false, {A::Yes},
       {0}, "b1 a2"},
      {"no in one replace leaves the match", "a1 a2 a3", "a", "b", false, false, false, {A::No},
       {0}, "a1 a2 a3"},
      {"yes to all turns one replace into all", "a1 a2 a3", "a", "b", false, false, false,
       {A::YesToAll}, {0}, "b1 b2 b3"},
      {"groups of an expression", "a1 b2\r\nc3", "([a-z])(\\d)", "\\2$1", false, true, true,
       {A::Yes, A::YesToAll}, {0, 3}, "1a 2b\r\n3c"},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.text);
    // The search starts at the caret, so a backwards run needs it at the end of the text to meet
    // every match.
    Select(c.backwards ? int(c.text.size()) : 0, c.backwards ? int(c.text.size()) : 0);
    TSearchSettings s;
    s.SearchText = c.search;
    s.ReplaceText = c.replace;
    s.Backwards = c.backwards;
    s.SearchFromCaret = true;
    s.RegularExpression = c.regex;
    TScriptedPrompt prompt{c.answers, {}};
    // True means that a match was found, not that something was replaced: the row answered only
    // with No expects it too.
    EXPECT_TRUE(RunSearch(&editor, s, true, c.all, prompt.Prompt()));
    EXPECT_EQ(Text(), c.result);
    std::vector<int> askedAt;
    for (const auto& [at, selected] : prompt.asked) {
      askedAt.push_back(at);
      // The expression matches a letter and a digit, two characters; the other rows search for a
      // single letter.
      EXPECT_EQ(selected.size(), c.regex ? 2 : 1) << "the match is selected when asked";
    }
    EXPECT_EQ(askedAt, c.askedAt);
    // Together with the failure in the prompt this fixes the number of questions exactly: neither
    // too many nor too few.
    EXPECT_TRUE(prompt.answers.empty()) << "every answer was used";
    // The row answered only with No changes nothing, so it has no step to undo.
    if (Text() != c.text) {
      editor.undo();
      EXPECT_EQ(Text(), c.text) << "the run is one undo step";
    }
  }
}

TEST_F(SearchDialogsTest, ReplacesWithoutQuestions) {
  // These settings are shared by all parts below, each changing only what it needs. Searching the
  // whole text makes the caret left by an earlier run irrelevant.
  TSearchSettings s;
  s.SearchFromCaret = false;
  s.SearchText = "a";
  s.ReplaceText = "a";
  SetText("a a");
  // The queue of answers is empty, so any question would be reported as a failure.
  TScriptedPrompt never;
  EXPECT_TRUE(RunSearch(&editor, s, true, true, never.Prompt()));
  EXPECT_TRUE(never.asked.empty()) << "replacing a text by itself asks nothing";
  EXPECT_EQ(Text(), "a a");

  s.ReplaceText = "b";
  EXPECT_TRUE(RunSearch(&editor, s, true, true)) << "no prompt: replace without asking";
  EXPECT_EQ(Text(), "b b");

  // Empty matches of an expression move on instead of matching in place for ever.
  s.RegularExpression = true;
  // For "^" each line start is one empty match, the empty third line included. For "q*" the line
  // "ab" has empty matches before "a", before "b" and at its end, giving "-a-b-". In "qq" the two
  // letters are one match and the line end another, giving "--".
  const struct {
    QString search, replace;
    QByteArray text, result;
  } cases[] = {
      {"^", "; ", "x\r\ny\n\nz", "; x\r\n; y\n; \n; z"},
      {"q*", "-", "ab\nqq", "-a-b-\n--"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search.toStdString());
    SetText(c.text);
    s.SearchText = c.search;
    s.ReplaceText = c.replace;
    EXPECT_TRUE(RunSearch(&editor, s, true, true));
    EXPECT_EQ(Text(), c.result);
  }
}

// In a script editor the search runs on the text as shown and the replacement is written in
// the file's code page; a replacement the code page cannot hold is refused, nothing replaced.
TEST(SearchInCodePage, FindsWhatIsShownAndWritesItsBytes) {
  TMugenEditor editor;
  QStringList refused;
  QObject::connect(&editor, &TMugenEditor::Refused,
                   [&refused](const QString& character) { refused << character; });
  // The page is chosen before the bytes are set, and the search text below is given as the
  // characters shown, not as their bytes.
  editor.SetCodePage(TCodePage::ShiftJis);
  // "; これは x" and "これ" in Shift-JIS.
  editor.SetBytes("; \x82\xb1\x82\xea\x82\xcd x\r\n\x82\xb1\x82\xea\r\n");
  TSearchSettings s;
  s.SearchFromCaret = true;
  s.SearchText = QStringLiteral(u"これ");
  ASSERT_TRUE(RunSearch(&editor, s, false, false));
  EXPECT_EQ(editor.selectedText(), QStringLiteral(u"これ"));
  // The match starts after the semicolon and the space, which take one position each.
  EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 2);
  // The same settings find the next match, because the first run left the caret at the end of its
  // own.
  ASSERT_TRUE(RunSearch(&editor, s, false, false));
  int line = 0, index = 0;
  editor.getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1) << "the second match";

  s.SearchFromCaret = false;
  s.ReplaceText = QStringLiteral(u"ア");
  EXPECT_TRUE(RunSearch(&editor, s, true, true));
  // Each match of four bytes becomes the two bytes 83 41. The bytes 82 CD after the first match
  // belong to a character outside it and stay.
  EXPECT_EQ(editor.Bytes(), "; \x83\x41\x82\xcd x\r\n\x83\x41\r\n");
  EXPECT_TRUE(refused.isEmpty());

  s.SearchText = QStringLiteral("x");
  s.ReplaceText = QStringLiteral(u"€");
  RunSearch(&editor, s, true, true);
  // One signal with the character itself is expected, and the text keeps the result of the earlier
  // replacement.
  EXPECT_EQ(refused, QStringList{QStringLiteral(u"€")});
  EXPECT_EQ(editor.Bytes(), "; \x83\x41\x82\xcd x\r\n\x83\x41\r\n");
}

TEST(ConfirmReplaceTest, SitsBesideTheMatchInsideTheEditor) {
  const QRect editor(100, 100, 400, 300);
  // The editor covers x from 100 to 500 and y from 100 to 400. Below a match the dialog's top is
  // 120 + 14 + 4 = 138, with a gap of 4. At x 450 a width of 200 would pass the right edge, so it
  // moves to 500 - 200 = 300. A match at y 300 is in the lowest third, and the dialog goes above
  // it, to 300 - 80 - 4 = 216. A dialog 500 wide is centred over the editor's 400, at 100 - 50 =
  // 50.
  const struct {
    const char* name;
    QRect line;
    QSize dialog;
    QPoint at;
  } cases[] = {
      {"below a match in the upper part", {150, 120, 1, 14}, {200, 80}, {150, 138}},
      {"kept inside the right edge", {450, 120, 1, 14}, {200, 80}, {300, 138}},
      {"above a match in the lowest third", {150, 300, 1, 14}, {200, 80}, {150, 216}},
      {"centred when as wide as the editor", {150, 120, 1, 14}, {500, 80}, {50, 138}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConfirmReplacePosition(editor, c.line, c.dialog), c.at);
  }
}

TEST_F(SearchDialogsTest, DialogShowsAndStoresTheSettings) {
  TSearchSettings s;
  s.SearchText = "old";
  s.SearchHistory = {"old", "older"};
  s.ReplaceHistory = {"new"};
  s.WholeWords = true;
  s.DialogPosition = QPoint(123, 77);
  QPoint shownAt;
  mvtest::WhenModal([&](QWidget* dialog) {
    // The position is read here because the dialog is open only while the handler runs.
    shownAt = dialog->pos();
    EXPECT_EQ(dialog->windowTitle(), "Replace Text");
    EXPECT_EQ(Find<QLabel>(dialog, "SearchLabel")->text(), "Search for:");
    auto* search = Find<QComboBox>(dialog, "SearchText");
    EXPECT_EQ(search->currentText(), "old");
    EXPECT_EQ(search->count(), 2);
    EXPECT_TRUE(Find<QCheckBox>(dialog, "WholeWords")->isChecked());
    // The settings above leave FromCursor alone, so this is its default.
    EXPECT_TRUE(Find<QCheckBox>(dialog, "FromCursor")->isChecked()) << "on from the start";
    EXPECT_TRUE(Find<QRadioButton>(dialog, "Forward")->isChecked());
    search->setCurrentText("older");
    Find<QComboBox>(dialog, "ReplaceText")->setCurrentText("newer");
    Find<QCheckBox>(dialog, "CaseSensitive")->setChecked(true);
    Find<QCheckBox>(dialog, "WholeWords")->setChecked(false);
    Find<QCheckBox>(dialog, "FromCursor")->setChecked(false);
    Find<QCheckBox>(dialog, "SelectedOnly")->setChecked(true);
    Find<QCheckBox>(dialog, "RegularExp")->setChecked(true);
    Find<QRadioButton>(dialog, "Backward")->setChecked(true);
    dialog->move(140, 90);
    Find<QPushButton>(dialog, "OKBut")->click();
  });
  ASSERT_TRUE(AskSearch(nullptr, s, true, kEnglish));
  EXPECT_EQ(shownAt, QPoint(123, 77)) << "opened where it was left";
  EXPECT_EQ(s.SearchText, "older");
  EXPECT_EQ(s.ReplaceText, "newer");
  // "older" was already remembered, so it moves to the front. "newer" is a new text and is put
  // before "new".
  EXPECT_EQ(s.SearchHistory, (QStringList{"older", "old"}));
  EXPECT_EQ(s.ReplaceHistory, (QStringList{"newer", "new"}));
  EXPECT_TRUE(s.CaseSensitive);
  EXPECT_FALSE(s.WholeWords);
  EXPECT_FALSE(s.FromCursor);
  // SearchFromCaret is the flag the search run reads, so accepting the dialog has to copy the box
  // into it.
  EXPECT_FALSE(s.SearchFromCaret) << "takes the from-cursor box";
  EXPECT_TRUE(s.SelectionOnly);
  EXPECT_TRUE(s.RegularExpression);
  EXPECT_TRUE(s.Backwards);
  EXPECT_EQ(s.DialogPosition, QPoint(140, 90));

  const TSearchSettings before = s;
  mvtest::WhenModal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Find Text");
    // Looked up without Find, since here a missing field is the expected result and not an error.
    EXPECT_EQ(dialog->findChild<QComboBox*>("ReplaceText"), nullptr);
    Find<QComboBox>(dialog, "SearchText")->setCurrentText("changed");
    Find<QPushButton>(dialog, "CancelBut")->click();
  });
  EXPECT_FALSE(AskSearch(nullptr, s, false, kEnglish));
  EXPECT_EQ(s.SearchText, before.SearchText) << "cancel stores nothing";
  EXPECT_EQ(s.SearchHistory, before.SearchHistory);
}

TEST_F(SearchDialogsTest, ReplaceCommandAsksAtEachMatchAndOpensAgain) {
  SetText("a a a a");
  TSearchSettings s;
  s.FromCursor = false;  // the first run covers the whole text
  QString question;
  QStringList buttons;
  // Each dialog that opens answers and waits for the next one: the replace dialog, the
  // same confirmation three times, then the replace dialog again.
  auto confirm = [&](const char* button, std::function<void()> next) {
    // The button and the next step are captured by value, because they are parameters of confirm
    // and the handler runs after confirm has returned. The question and the button list are shared
    // by reference with the checks at the end.
    return [&, button, next](QWidget* dialog) {
      EXPECT_EQ(dialog->objectName(), "ConfirmReplaceDialog");
      EXPECT_EQ(dialog->windowTitle(), "Confirm Replace");
      question = Find<QLabel>(dialog, "QuestionText")->text();
      // Cleared each time, so the list at the end holds the buttons of the last confirmation and
      // not those of all three.
      buttons.clear();
      for (const char* name : {"YesBut", "NoBut", "YesToAllBut", "CancelBut"})
        if (auto* b = dialog->findChild<QPushButton*>(name)) buttons << b->text();
      // Runs before the click, because answering lets the search go on to the next match and open
      // the next dialog.
      next();
      Find<QPushButton>(dialog, button)->click();
    };
  };
  auto reopened = [&](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), "ReplaceDialog");
    EXPECT_EQ(Text(), "b a b b") << "the first run is done when the dialog opens again";
    // The box keeps the choice it was set to for the first run, although SearchFromCaret, checked
    // at the end, has been turned on since.
    EXPECT_FALSE(Find<QCheckBox>(dialog, "FromCursor")->isChecked());
    Find<QPushButton>(dialog, "CancelBut")->click();
  };
  // The answers are Yes, No and Yes to All for four matches. The first is replaced, the second
  // kept, and the last two are replaced with a single question, which gives "b a b b".
  mvtest::WhenModal([&](QWidget* dialog) {
    Find<QComboBox>(dialog, "SearchText")->setCurrentText("a");
    Find<QComboBox>(dialog, "ReplaceText")->setCurrentText("b");
    mvtest::WhenModal(confirm("YesBut", [&] {
      mvtest::WhenModal(confirm("NoBut", [&] {
        mvtest::WhenModal(confirm("YesToAllBut", [&] { mvtest::WhenModal(reopened); }));
      }));
    }));
    Find<QPushButton>(dialog, "OKBut")->click();
  });
  SearchCommand(nullptr, &editor, s, true, true, kEnglish);
  EXPECT_EQ(Text(), "b a b b");
  EXPECT_EQ(question, "Replace this occurrence of \"a\"?");
  EXPECT_EQ(buttons, (QStringList{"Yes", "No", "Yes to All", "Cancel"}));
  EXPECT_TRUE(s.SearchFromCaret) << "searching again goes on from the caret";
  EXPECT_EQ(s.SearchHistory, QStringList{"a"});
}

TEST_F(SearchDialogsTest, EnterAnswersYesAtEachMatchWhateverWasAnsweredBefore) {
  SetText("a a a a");
  Select(0, 0);
  TSearchSettings s;
  s.SearchText = "a";
  s.ReplaceText = "b";
  s.FromCursor = false;
  // The user clicks No at the first match (the button takes the focus, as a mouse click
  // gives it) and then presses Enter at each of the others.
  std::vector<std::pair<QString, bool>> asked;  // focused button, and whether Yes is default
  // Reads focus and default button separately, as Enter is taken by a focused button first and
  // goes to the default one otherwise.
  auto note = [&asked](QWidget* dialog) {
    QWidget* focused = dialog->focusWidget();
    asked.emplace_back(focused ? focused->objectName() : QString(),
                       Find<QPushButton>(dialog, "YesBut")->isDefault());
  };
  // The state is noted before the key is sent, since the key may close the dialog. The key goes to
  // the focused widget, as one from the keyboard would, or to the dialog if nothing has the focus.
  auto enter = [&](QWidget* dialog) {
    note(dialog);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog->focusWidget() ? dialog->focusWidget() : dialog, &press);
  };
  // Four matches mean four dialogs, and each handler arranges the next one before it answers its
  // own.
  mvtest::WhenModal([&](QWidget* dialog) {
    note(dialog);
    mvtest::WhenModal([&](QWidget* second) {
      mvtest::WhenModal([&](QWidget* third) {
        mvtest::WhenModal(enter);
        enter(third);
      });
      enter(second);
    });
    auto* no = Find<QPushButton>(dialog, "NoBut");
    // click() by itself does not move the focus, so it is set first to leave No focused as the
    // dialog closes.
    no->setFocus(Qt::MouseFocusReason);
    no->click();
  });
  EXPECT_TRUE(RunSearch(&editor, s, true, true, ConfirmReplaceDialog(kEnglish, "a")));
  EXPECT_EQ(Text(), "a b b b");
  // The same pair is expected four times: the No focused at the first match must not carry over to
  // the second.
  const std::pair<QString, bool> yes{"YesBut", true};
  EXPECT_EQ(asked, (std::vector<std::pair<QString, bool>>{yes, yes, yes, yes}));
}

TEST_F(SearchDialogsTest, FindCommandSearchesOnUntilCancelled) {
  SetText(kText);
  Select(0, 0);
  TSearchSettings s;
  std::vector<QByteArray> seen;
  // The selection is read before the dialog is cancelled, and is the match of the search just
  // done.
  auto again = [&](QWidget* dialog) {
    seen.push_back(Selected());
    Find<QPushButton>(dialog, "CancelBut")->click();
  };
  mvtest::WhenModal([&](QWidget* dialog) {
    Find<QComboBox>(dialog, "SearchText")->setCurrentText("hit");
    Find<QCheckBox>(dialog, "WholeWords")->setChecked(true);
    // This dialog opens after the first search, so the selection read in it is the first match.
    // Its OK searches on, from 3, and whole words pass over "Hit=1" and "hitdef" to reach "HIT" at
    // 18.
    mvtest::WhenModal([&](QWidget* second) {
      seen.push_back(Selected());
      mvtest::WhenModal(again);
      Find<QPushButton>(second, "OKBut")->click();
    });
    Find<QPushButton>(dialog, "OKBut")->click();
  });
  SearchCommand(nullptr, &editor, s, false, false, kEnglish);
  EXPECT_EQ(seen, (std::vector<QByteArray>{"hit", "HIT"}));
  EXPECT_EQ(Text(), kText);
}

}  // namespace
