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

  // Previous/next items that step through the page's document on PgUp or Left and PgDown or
  // Right, while the page or the design view has the keyboard: the view takes the keys (and
  // the keyboard on a click) while the page is shown, and gives them back when it is left.
  void SetStepItems(QAction* previous, QAction* next) {
    StepItems_ = {previous, next};
    previous->setShortcuts({QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_Left)});
    next->setShortcuts({QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Right)});
    for (QAction* item : {previous, next}) {
      item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(item);
    }
  }
  void LendStepKeysTo(QWidget* view) {
    view->setFocusPolicy(Qt::ClickFocus);
    for (QAction* item : StepItems_)
      if (item) view->addAction(item);
  }
  void TakeStepKeysFrom(QWidget* view) {
    for (QAction* item : StepItems_)
      if (item) view->removeAction(item);
  }

 private:
  QList<QPair<QPointer<QAction>, QKeySequence>> PageShortcuts_;
  QList<QPointer<QAction>> StepItems_;
};
