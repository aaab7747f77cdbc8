#pragma once
// Base of the side panel's pages. Each document page derives from it and owns its own
// controls and handlers; the main window only switches between them.
#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

class TSidePage : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // Stores whatever the user typed into the page's edit boxes before the page is left;
  // false (after telling the user) when a typed number does not read.
  virtual bool CommitPendingEdits() { return true; }
  // The page has just become the shown one, or is about to stop being it.
  virtual void Activated() {}
  virtual void Leaving() {}
  // Draws the page's document into the design view again (what a preview drew over).
  virtual void Redraw() {}

  // Shortcuts several pages share (Ctrl+O, Ctrl+S, Ctrl+F) belong to the shown page only;
  // the main window switches them as pages change.
  void PageShortcut(QAction* action, const QKeySequence& keys) {
    PageShortcuts_.append({action, keys});
  }
  void SetPageShortcutsActive(bool active) {
    for (const auto& [action, keys] : PageShortcuts_)
      if (action) action->setShortcut(active ? keys : QKeySequence());
  }

 private:
  QList<QPair<QPointer<QAction>, QKeySequence>> PageShortcuts_;
};
