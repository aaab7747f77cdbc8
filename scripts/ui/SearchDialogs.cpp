/*
 * Finds and replaces text in a QScintilla editor, with the dialogs that ask for the options and
 * confirm a match. SearchCommand loops over AskSearch, which fills the settings, and RunSearch,
 * which does the work. RunSearch copies the editor's text into a TTextSearch, which walks it line
 * by line and asks a TMatcher for the hits within a line. A replacement goes to the editor and to
 * the copy alike, because later matches are located in the copy. Offsets in the copy count UTF-16
 * units and pass through PositionOf and IndexOf on their way to and from Scintilla's byte
 * positions.
 */
#include "scripts/ui/SearchDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "app/Lang.h"
#include "app/ui/LangBinding.h"
#include "scripts/ui/TextEditor.h"

namespace {

// --- Matching ----------------------------------------------------------------------------

struct TMatch {
  // TMatcher counts this from the line's start; TTextSearch changes it to an offset in the whole
  // text before handing the match on.
  int Start = 0;
  int Length = 0;
  QStringList Groups;  // regular expressions only: the match and its groups
};

// Word characters of the script editors: every byte from "!" (33) to 255.
bool IsWordChar(QChar c) {
  // Punctuation counts as part of a word, so what separates words is a space, a control character
  // such as a tab, or a character beyond 255.
  return c.unicode() >= 33 && c.unicode() <= 255;
}

// Finds the search text in one line (without its line end).
class TMatcher {
 public:
  // The settings are kept by reference and must outlive the matcher. The expression is built once,
  // here, so a later change of the search text would not reach Regex_.
  explicit TMatcher(const TSearchSettings& settings) : Settings_(settings) {
    if (settings.RegularExpression)
      Regex_ = QRegularExpression(
          settings.SearchText, settings.CaseSensitive ? QRegularExpression::NoPatternOption
                                                      : QRegularExpression::CaseInsensitiveOption);
  }

  // An invalid regular expression finds nothing.
  bool IsValid() const {
    // An empty search text is refused because it would match at each position.
    return !Settings_.SearchText.isEmpty() && (!Settings_.RegularExpression || Regex_.isValid());
  }

  // The first match that starts at or after `from`; positions within the line.
  std::optional<TMatch> First(const QString& line, int from) const {
    // `from` may equal the line's length, so that an empty match at the very end, such as that of
    // "$", is still found.
    while (from <= line.size()) {
      TMatch m;
      if (Settings_.RegularExpression) {
        // The whole line is passed with an offset instead of being cut there, so "^" and
        // look-behind still take account of what stands before `from`.
        const QRegularExpressionMatch r = Regex_.match(line, from);
        if (!r.hasMatch()) return std::nullopt;
        m.Start = static_cast<int>(r.capturedStart());
        m.Length = static_cast<int>(r.capturedLength());
        m.Groups = r.capturedTexts();
      } else {
        const auto at =
            line.indexOf(Settings_.SearchText, from,
                         Settings_.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        if (at < 0) return std::nullopt;
        m.Start = static_cast<int>(at);
        m.Length = static_cast<int>(Settings_.SearchText.size());
      }
      if (!Settings_.WholeWords || IsWholeWord(line, m)) return m;
      // Goes on one character after the rejected match's start. Looking for the whole word "ab" in
      // "xab ab", the hit at 1 is refused because of the "x", the search resumes at 2 and the hit
      // at 4 is taken.
      from = m.Start + 1;
    }
    return std::nullopt;
  }

  // The replace text for a match; with a regular expression \0..\9 and $0..$9 stand for
  // the match and its groups, "\\" and "\$" for the characters themselves.
  QString Replacement(const TMatch& match) const {
    const QString& pattern = Settings_.ReplaceText;
    if (!Settings_.RegularExpression) return pattern;
    QString out;
    for (int i = 0; i < pattern.size(); ++i) {
      const QChar c = pattern[i];
      // At the last character `next` is a null QChar, so a trailing "\" or "$" is copied as it is.
      const QChar next = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
      if ((c == u'\\' || c == u'$') && next.isDigit() && next.unicode() < 128) {
        // One digit is read, so "$12" gives group 1 followed by "2". A number beyond the last
        // group gives an empty text. When "(a)(b)" has matched "ab", the replace text "$2-$1"
        // becomes "b-a".
        out += match.Groups.value(next.unicode() - '0');
        ++i;
      } else if (c == u'\\' && (next == u'\\' || next == u'$')) {
        out += next;
        ++i;
      } else {
        out += c;
      }
    }
    return out;
  }

 private:
  static bool IsWholeWord(const QString& line, const TMatch& m) {
    // In "foo=1" the match "foo" is not a whole word, since "=" is a word character; in "foo bar"
    // it is. The start and the end of the line count as borders.
    const int end = m.Start + m.Length;
    return (m.Start == 0 || !IsWordChar(line[m.Start - 1])) &&
           (end >= line.size() || !IsWordChar(line[end]));
  }

  const TSearchSettings& Settings_;
  QRegularExpression Regex_;
};

bool IsLineEnd(QChar c) {
  return c == u'\r' || c == u'\n';
}

int LineStart(const QString& text, int pos) {
  while (pos > 0 && !IsLineEnd(text[pos - 1])) --pos;
  return pos;
}

int LineEnd(const QString& text, int pos) {
  while (pos < text.size() && !IsLineEnd(text[pos])) ++pos;
  return pos;
}

// Searches run over a copy of the editor's text, kept equal to it while replacing. An
// empty match (possible with a regular expression) is never taken at `noEmptyAt`, so that
// searching again from it moves on.
class TTextSearch {
 public:
  TTextSearch(QString text, const TMatcher& matcher) : Text_(std::move(text)), Matcher_(matcher) {}

  const QString& Text() const { return Text_; }
  void Replace(int start, int length, const QString& with) { Text_.replace(start, length, with); }

  // The first match starting at or after `from` and ending by `limit`.
  std::optional<TMatch> Forward(int from, int limit, int noEmptyAt) const {
    for (int pos = from;;) {
      const int start = LineStart(Text_, pos), end = LineEnd(Text_, pos);
      const QString line = Text_.mid(start, end - start);
      for (int at = pos - start;;) {
        std::optional<TMatch> hit = Matcher_.First(line, at);
        if (!hit) break;
        const int s = start + hit->Start;
        // Hits come in rising order of their start, so once one starts past `limit` no later one
        // can fit.
        if (s > limit) return std::nullopt;
        if (s + hit->Length <= limit && !(hit->Length == 0 && s == noEmptyAt)) {
          hit->Start = s;
          return hit;
        }
        // The hit runs past `limit` or is the barred empty match. Trying again one character
        // further can still find a match that fits, and makes sure the loop advances. hit->Start
        // is still counted within the line here.
        at = hit->Start + 1;
      }
      if (end >= limit || end >= Text_.size()) return std::nullopt;
      // A CR LF pair is passed as one line end: in "ab\r\ncd" the first line ends at 2 and the
      // next begins at 4.
      pos =
          end + (Text_[end] == u'\r' && end + 1 < Text_.size() && Text_[end + 1] == u'\n' ? 2 : 1);
    }
  }

  // The match ending at or before `from` that starts last, starting at or after `floor`.
  std::optional<TMatch> Backward(int floor, int from, int noEmptyAt) const {
    for (int pos = from;;) {
      const int start = LineStart(Text_, pos), end = LineEnd(Text_, pos);
      const QString line = Text_.mid(start, end - start);
      std::optional<TMatch> best;
      // The matcher searches forwards only, so the line is scanned from its start, or from `floor`
      // if that is later, and the last hit that fits is kept. For "aa" in "aaa" with `from` 3, the
      // hits at 0 and 1 both fit and the one at 1 is returned.
      for (int at = qMax(0, floor - start);;) {
        const std::optional<TMatch> hit = Matcher_.First(line, at);
        if (!hit) break;
        const int s = start + hit->Start;
        if (s > pos) break;
        if (s + hit->Length <= pos && !(hit->Length == 0 && s == noEmptyAt)) {
          best = hit;
          best->Start = s;
        }
        at = hit->Start + 1;
      }
      if (best || start <= floor) return best;
      // Moves to the end of the line above, in front of its CR LF pair or single line end. `start`
      // is greater than `floor` here and so at least 1.
      pos = start - (start >= 2 && Text_[start - 1] == u'\n' && Text_[start - 2] == u'\r' ? 2 : 1);
    }
  }

 private:
  QString Text_;
  const TMatcher& Matcher_;
};

long Send(QsciScintilla* editor, unsigned int message, unsigned long wParam = 0, long lParam = 0) {
  return editor->SendScintilla(message, wParam, lParam);
}

bool HoldsUtf8(QsciScintilla* editor) {
  return Send(editor, QsciScintillaBase::SCI_GETCODEPAGE) == QsciScintillaBase::SC_CP_UTF8;
}

// The editor's text as shown: UTF-8, or one Latin-1 character per byte. QsciScintilla::text()
// would stop at a byte 0.
QString EditorText(QsciScintilla* editor) {
  const long length = Send(editor, QsciScintillaBase::SCI_GETLENGTH);
  QByteArray bytes(length + 1, '\0');
  editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, 0L, length, bytes.data());
  bytes.chop(1);
  return HoldsUtf8(editor) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// Where a character of that text (counted in UTF-16 units) is in the editor, and back.
long PositionOf(QsciScintilla* editor, int index) {
  // In UTF-8 the two counts differ: in "éa" the index 1 is byte position 2. In an editor of single
  // bytes they are equal.
  return Send(editor, QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, 0, index);
}

int IndexOf(QsciScintilla* editor, long position) {
  return static_cast<int>(Send(editor, QsciScintillaBase::SCI_COUNTCODEUNITS, 0, position));
}

// Replaces a range of the text, byte 0 included, and puts the caret after it.
void ReplaceRange(QsciScintilla* editor, int start, int end, const QString& with) {
  const QByteArray bytes = HoldsUtf8(editor) ? with.toUtf8() : with.toLatin1();
  const long from = PositionOf(editor, start);
  // Both ends become positions before the text changes. The byte count is passed along with the
  // replacement, so a byte 0 in it does not cut it short.
  Send(editor, QsciScintillaBase::SCI_SETTARGETSTART, from);
  Send(editor, QsciScintillaBase::SCI_SETTARGETEND, PositionOf(editor, end));
  editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                        static_cast<unsigned long>(bytes.size()), bytes.constData());
  Send(editor, QsciScintillaBase::SCI_SETEMPTYSELECTION, from + bytes.size());
}

// A script editor takes only what its file's code page can hold, and says so otherwise.
bool EditorAccepts(QsciScintilla* editor, const QString& text) {
  // Editors of another type fail the cast and take any text.
  auto* script = dynamic_cast<TMugenEditor*>(editor);
  return !script || script->Accepts(text);
}

// Selects a match; the caret goes to the end the search moves on from.
void SelectMatch(QsciScintilla* editor, int start, int end, bool backwards) {
  // SCI_SETSEL takes the anchor first and the caret second, so swapping the two leaves the caret
  // at the match's start when searching backwards.
  const long from = PositionOf(editor, start), to = PositionOf(editor, end);
  if (backwards)
    Send(editor, QsciScintillaBase::SCI_SETSEL, to, from);
  else
    Send(editor, QsciScintillaBase::SCI_SETSEL, from, to);
}

// --- Dialogs -------------------------------------------------------------------------------

QComboBox* HistoryBox(const char* name, const QStringList& history, const QString& text) {
  auto* box = new QComboBox;
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  // The history is ours to keep: typing adds nothing to the list, and nothing is completed
  // behind the user's back.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  box->addItems(history);
  // Set after the items, since adding items to an empty box makes the first one current and would
  // overwrite the text.
  box->setCurrentText(text);
  box->setMinimumWidth(260);
  return box;
}

QCheckBox* OptionBox(const char* name, const char* key, bool checked) {
  auto* box = Named(new QCheckBox, name, key);
  box->setChecked(checked);
  return box;
}

// Result codes of the confirmation dialog; closing it counts as Cancel.
constexpr int kAnswerBase = 100;

struct TConfirmState {
  // The dialog is also a child of the editor and may be deleted along with it first. The QPointer
  // is then null, and the delete in the destructor does nothing.
  QPointer<QDialog> Dialog;
  QLabel* Question = nullptr;
  ~TConfirmState() { delete Dialog.data(); }
};

QDialog* MakeConfirmDialog(QWidget* parent, const QString& languageFile,
                           const QString& searchText) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("ConfirmReplaceDialog"));
  BindText(dialog, "zConfirmReplace");
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("QuestionIcon"));
  icon->setPixmap(dialog->style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  auto* question = new QLabel;
  question->setObjectName(QStringLiteral("QuestionText"));
  auto* buttons = new QDialogButtonBox;
  const struct {
    const char* name;
    const char* key;
    TReplaceAnswer answer;
  } kButtons[] = {{"YesBut", "zYes", TReplaceAnswer::Yes},
                  {"NoBut", "zNo", TReplaceAnswer::No},
                  {"YesToAllBut", "zYesToAll", TReplaceAnswer::YesToAll},
                  {"CancelBut", "zCancel", TReplaceAnswer::Cancel}};
  for (const auto& b : kButtons) {
    QPushButton* button = AddButton(buttons, b.name, b.key, QDialogButtonBox::ActionRole);
    // The answers Yes to Cancel become 100 to 103, clear of the 0 and 1 that QDialog itself uses
    // for Rejected and Accepted.
    const int code = kAnswerBase + static_cast<int>(b.answer);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, code] { dialog->done(code); });
  }
  buttons->findChild<QPushButton*>(QStringLiteral("YesBut"))->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(question, 1);
  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(row);
  layout->addWidget(buttons);
  const TzLang lang(languageFile);
  ApplyLanguageTo(dialog, lang);
  // The text is a format with one "%s" for the search text.
  QString text = lang.Text(QStringLiteral("zAskReplaceText"));
  const auto at = text.indexOf(QLatin1String("%s"));
  // A plain replace of the first "%s", so percent signs in the search text itself stay as they
  // are.
  if (at >= 0) text.replace(at, 2, searchText);
  question->setText(text);
  return dialog;
}

}  // namespace

bool AskSearch(QWidget* parent, TSearchSettings& settings, bool replace,
               const QString& languageFile) {
  QDialog dialog(parent);
  dialog.setObjectName(QString::fromLatin1(replace ? "ReplaceDialog" : "SearchDialog"));
  BindText(&dialog, replace ? "zSearchRplTxt" : "zFindTxt");
  QComboBox* searchBox = HistoryBox("SearchText", settings.SearchHistory, settings.SearchText);
  // Stays null for a plain search; the replace text in the settings is then left untouched.
  QComboBox* replaceBox =
      replace ? HistoryBox("ReplaceText", settings.ReplaceHistory, settings.ReplaceText) : nullptr;
  auto* texts = new QFormLayout;
  texts->addRow(Named(new QLabel, "SearchLabel", "zSearchFor", ":"), searchBox);
  if (replaceBox) texts->addRow(Named(new QLabel, "ReplaceLabel", "zReplaceText", ":"), replaceBox);

  auto* options = Named(new QGroupBox, "OptionsGroup", "zOptions");
  QCheckBox* caseBox = OptionBox("CaseSensitive", "zCaseSensitive", settings.CaseSensitive);
  QCheckBox* wordsBox = OptionBox("WholeWords", "zWholeWords", settings.WholeWords);
  QCheckBox* cursorBox = OptionBox("FromCursor", "zFromCursor", settings.FromCursor);
  QCheckBox* selectionBox = OptionBox("SelectedOnly", "zSelectedOnly", settings.SelectionOnly);
  QCheckBox* regexBox = OptionBox("RegularExp", "zRegularExp", settings.RegularExpression);
  auto* optionList = new QVBoxLayout(options);
  for (QCheckBox* box : {caseBox, wordsBox, cursorBox, selectionBox, regexBox})
    optionList->addWidget(box);

  auto* direction = Named(new QGroupBox, "DirectionGroup", "zDirection");
  auto* forward = Named(new QRadioButton, "Forward", "zForward");
  auto* backward = Named(new QRadioButton, "Backward", "zBackward");
  (settings.Backwards ? backward : forward)->setChecked(true);
  auto* directionList = new QVBoxLayout(direction);
  directionList->addWidget(forward);
  directionList->addWidget(backward);
  directionList->addStretch();

  auto* groups = new QHBoxLayout;
  groups->addWidget(options);
  groups->addWidget(direction);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(texts);
  layout->addLayout(groups);
  layout->addWidget(OkCancelButtons(&dialog));
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  // Without a stored position, or with a coordinate of 0 or less, the placing is left to Qt.
  if (settings.DialogPosition && settings.DialogPosition->x() > 0 &&
      settings.DialogPosition->y() > 0)
    dialog.move(*settings.DialogPosition);
  searchBox->lineEdit()->selectAll();
  searchBox->setFocus();
  // The settings are written only below this line, so cancelling leaves them as they were.
  if (dialog.exec() != QDialog::Accepted) return false;

  settings.SearchText = searchBox->currentText();
  if (replaceBox) settings.ReplaceText = replaceBox->currentText();
  settings.RememberTexts(replace);
  settings.CaseSensitive = caseBox->isChecked();
  settings.WholeWords = wordsBox->isChecked();
  settings.FromCursor = cursorBox->isChecked();
  settings.SelectionOnly = selectionBox->isChecked();
  settings.RegularExpression = regexBox->isChecked();
  settings.Backwards = backward->isChecked();
  settings.SearchFromCaret = settings.FromCursor;
  settings.DialogPosition = dialog.pos();
  return true;
}

QPoint ConfirmReplacePosition(const QRect& editor, const QRect& matchLine, const QSize& dialog) {
  int x;
  // An editor 300 wide at x 100 and a dialog 400 wide give x = 50, so the dialog sticks out by 50
  // pixels on both sides. In an editor 800 wide at 100, a dialog 300 wide goes no further right
  // than 600.
  if (dialog.width() >= editor.width())
    x = editor.left() + (editor.width() - dialog.width()) / 2;
  else
    x = qMin(matchLine.left(), editor.left() + editor.width() - dialog.width());
  const bool upper = (matchLine.top() - editor.top()) * 3 < editor.height() * 2;
  const int y =
      upper ? matchLine.top() + matchLine.height() + 4 : matchLine.top() - 4 - dialog.height();
  return {x, y};
}

TReplacePrompt ConfirmReplaceDialog(const QString& languageFile, const QString& searchText) {
  // Shared, because a std::function can be copied and the copies must use one dialog. The last
  // copy to go deletes it.
  auto state = std::make_shared<TConfirmState>();
  return [state, languageFile, searchText](QsciScintilla* editor, int line, int index) {
    if (!state->Dialog) state->Dialog = MakeConfirmDialog(editor, languageFile, searchText);
    QDialog* dialog = state->Dialog;
    // The size is settled before the move, as the position is worked out from it.
    dialog->adjustSize();
    const int pos = editor->positionFromLineIndex(line, index);
    QWidget* view = editor->viewport();
    const QPoint at(
        static_cast<int>(Send(editor, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos)),
        static_cast<int>(Send(editor, QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos)));
    const int height = static_cast<int>(Send(editor, QsciScintillaBase::SCI_TEXTHEIGHT, line));
    const QRect editorRect(editor->mapToGlobal(QPoint(0, 0)), editor->size());
    const QRect matchLine(view->mapToGlobal(at), QSize(1, height));
    dialog->move(ConfirmReplacePosition(editorRect, matchLine, dialog->size()));
    // Each match is asked afresh: Enter means Yes, whichever button answered the match
    // before (a clicked button keeps the focus, and with it the Enter key).
    auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("YesBut"));
    yes->setDefault(true);
    yes->setFocus();
    const int code = dialog->exec();
    // Escape or closing the window ends the dialog with Rejected, which is 0, and so counts as
    // Cancel.
    if (code < kAnswerBase) return TReplaceAnswer::Cancel;
    return static_cast<TReplaceAnswer>(code - kAnswerBase);
  };
}

bool RunSearch(QsciScintilla* editor, TSearchSettings& settings, bool replace, bool replaceAll,
               const TReplacePrompt& prompt) {
  const TMatcher matcher(settings);
  TTextSearch search(EditorText(editor), matcher);
  const bool backwards = settings.Backwards;
  const int selStart = IndexOf(editor, Send(editor, QsciScintillaBase::SCI_GETSELECTIONSTART));
  const int selEnd = IndexOf(editor, Send(editor, QsciScintillaBase::SCI_GETSELECTIONEND));
  int floor = 0, limit = static_cast<int>(search.Text().size());
  int from = backwards ? limit : 0;
  // -1 bars no position, as offsets start at 0.
  int noEmptyAt = -1;
  if (settings.SelectionOnly && selEnd > selStart) {
    floor = selStart;
    limit = selEnd;
    from = backwards ? selEnd : selStart;
  } else if (settings.SearchFromCaret) {
    from = backwards ? selStart : selEnd;
    // An empty selection may be an empty match found last time.
    if (selEnd == selStart) noEmptyAt = from;
  }

  int found = 0;
  bool asking = static_cast<bool>(prompt);
  bool all = replaceAll;
  // Replacing a text by itself would only ask questions.
  const bool sameText = settings.SearchText == settings.ReplaceText;
  // The loop below is left by break and not by return, so that the matching endUndoAction is
  // reached.
  if (replace) editor->beginUndoAction();
  // The condition does not change during a run. It keeps an empty search text or an invalid
  // expression from being searched at all, and such a run ends in the beep below.
  while (matcher.IsValid()) {
    const std::optional<TMatch> hit = backwards ? search.Backward(floor, from, noEmptyAt)
                                                : search.Forward(from, limit, noEmptyAt);
    if (!hit) break;
    ++found;
    const int start = hit->Start, end = hit->Start + hit->Length;
    SelectMatch(editor, start, end, backwards);
    if (!replace) break;
    TReplaceAnswer answer = TReplaceAnswer::Yes;
    if (asking && sameText) {
      answer = TReplaceAnswer::No;
    } else if (asking) {
      int line = 0, index = 0;
      editor->lineIndexFromPosition(static_cast<int>(PositionOf(editor, start)), &line, &index);
      answer = prompt(editor, line, index);
    }
    if (answer == TReplaceAnswer::Cancel) break;
    // Where the search goes on if the text stays as it is: after the match when going forwards,
    // before it when going backwards.
    int next = backwards ? start : end;
    if (answer != TReplaceAnswer::No) {
      if (answer == TReplaceAnswer::YesToAll) {
        asking = false;
        all = true;
      }
      // An editor of bytes takes what Latin-1 cannot hold as it stores it.
      const QString replacement = matcher.Replacement(*hit);
      const QString with =
          HoldsUtf8(editor) ? replacement : QString::fromLatin1(replacement.toLatin1());
      // A replacement the editor refuses stops the run; it has said why.
      if (!EditorAccepts(editor, with)) break;
      ReplaceRange(editor, start, end, with);
      search.Replace(start, hit->Length, with);
      // The end of the range moves with the text: with `limit` 10, a match of 3 characters
      // replaced by 5 gives 12. `floor` lies before the change and needs no correction.
      limit += static_cast<int>(with.size()) - hit->Length;
      // Steps over the inserted text, so that replacing "a" by "aa" does not find its own result
      // again. Backwards, going on from `start` has the same effect.
      if (!backwards) next = start + static_cast<int>(with.size());
    }
    // Replacing the expression "x*" by "-" in "ab" first gives "-ab" and goes on at 1. With an
    // empty match barred there, the next one is found at 2, and the run ends with "-a-b-".
    noEmptyAt = hit->Length == 0 ? next : -1;
    from = next;
    // Unless all are to be replaced, the run ends after one match, even if the answer was No.
    if (!all) break;
  }
  if (replace) editor->endUndoAction();
  if (found > 0) return true;

  QApplication::beep();
  const int caret =
      static_cast<int>(Send(editor, backwards ? QsciScintillaBase::SCI_GETSELECTIONSTART
                                              : QsciScintillaBase::SCI_GETSELECTIONEND));
  Send(editor, QsciScintillaBase::SCI_GOTOPOS, caret);
  return false;
}

void SearchCommand(QWidget* parent, QsciScintilla* editor, TSearchSettings& settings, bool replace,
                   bool confirm, const QString& languageFile) {
  while (AskSearch(parent, settings, replace, languageFile)) {
    // An empty search text brings the dialog back without a search or a beep.
    if (settings.SearchText.isEmpty()) continue;
    // A replace covers every match from where it starts; a fresh confirmation dialog
    // serves each run.
    const TReplacePrompt prompt = replace && confirm
                                      ? ConfirmReplaceDialog(languageFile, settings.SearchText)
                                      : TReplacePrompt();
    RunSearch(editor, settings, replace, replace, prompt);
    // Cancelling the reopened dialog leaves this set, so a later RunSearch with these settings
    // goes on from the caret. OK sets it afresh from the from-cursor box.
    settings.SearchFromCaret = true;
  }
}
