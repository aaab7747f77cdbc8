#pragma once
// Undo and redo in the window: the documents' undo stacks in one group whose active stack
// is the shown page's document (on a text page, the shown text's), the Edit menu's Undo and
// Redo (named after the step they take back or do again), and the undo history view.
#include <QObject>
#include <QString>
#include <QUndoGroup>

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;
class QToolBar;
class QUndoStack;
class QUndoView;

class TUndoControls : public QObject {
  Q_OBJECT
 public:
  explicit TUndoControls(QMainWindow* window);

  void AddStack(QUndoStack& stack) { Group_.addStack(&stack); }
  // The stack Undo and Redo work on; nullptr for none.
  void SetActiveStack(QUndoStack* stack);
  QUndoGroup& Group() { return Group_; }

  QAction* UndoAction() const { return Undo_; }
  QAction* RedoAction() const { return Redo_; }
  // Shows or hides the history view.
  QAction* HistoryAction() const { return History_; }
  // "Undo", "Redo" in the user's language, before the step's name, and the history
  // view's title.
  void SetCaptions(const QString& undo, const QString& redo, const QString& history);

 private:
  void Refresh();

  QUndoGroup Group_;
  QAction* Undo_;
  QAction* Redo_;
  QAction* History_;
  QDockWidget* Dock_;
  QUndoView* View_;
  QString UndoCaption_ = QStringLiteral("Undo");
  QString RedoCaption_ = QStringLiteral("Redo");
};
