#pragma once
// The search and replace settings shared by the script, CMD and notepad editors. They live
// as long as the program: every search dialog starts from them and stores back into them.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

struct TSearchSettings {
  static constexpr int kHistoryLength = 10;

  bool Backwards = false;
  bool CaseSensitive = false;
  // The dialog's "from cursor" box. The main window switches it on once it has started.
  bool FromCursor = true;
  bool SelectionOnly = false;
  bool WholeWords = false;
  bool RegularExpression = false;
  QString SearchText;
  QString ReplaceText;
  QStringList SearchHistory;   // newest first
  QStringList ReplaceHistory;  // newest first
  // Where the dialog was when last closed with OK; it is put back there when both
  // coordinates are positive.
  std::optional<QPoint> DialogPosition;
  // Whether a search starts at the caret (otherwise it covers the whole text). It takes the
  // from-cursor box at every OK of the dialog and is switched on after each search, so that
  // searching again goes on from the last match.
  bool SearchFromCaret = false;

  // Puts a non-empty text at the top of the history, once; the oldest entries beyond ten
  // fall off. An empty text leaves the history alone.
  static void AddToHistory(QStringList& history, const QString& text) {
    if (text.isEmpty()) return;
    history.removeAll(text);
    history.prepend(text);
    while (history.size() > kHistoryLength) history.removeLast();
  }

  // What OK of the dialog does with the texts: the search text, and for the replace dialog
  // also the replace text, go to the top of their histories.
  void RememberTexts(bool replace) {
    AddToHistory(SearchHistory, SearchText);
    if (replace) AddToHistory(ReplaceHistory, ReplaceText);
  }
};
