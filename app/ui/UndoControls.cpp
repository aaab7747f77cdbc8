/*
 * Ties an Undo action, a Redo action and a history list to one QUndoGroup, so all three work on
 * whichever stack is active. The actions trigger the group directly, and the group's signals come
 * back to Refresh, which sets the actions' enabled state and text. Changing the active stack or
 * the captions ends in Refresh too.
 */
#include "app/ui/UndoControls.h"

#include <QAction>
#include <QDockWidget>
#include <QKeySequence>
#include <QMainWindow>
#include <QUndoStack>
#include <QUndoView>

TUndoControls::TUndoControls(QMainWindow* window) : QObject(window) {
  Undo_ = new QAction(UndoCaption_, window);
  Undo_->setObjectName(QStringLiteral("UndoItem"));
  Undo_->setShortcut(QKeySequence::Undo);
  Redo_ = new QAction(RedoCaption_, window);
  Redo_->setObjectName(QStringLiteral("RedoItem"));
  Redo_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  connect(Undo_, &QAction::triggered, &Group_, &QUndoGroup::undo);
  connect(Redo_, &QAction::triggered, &Group_, &QUndoGroup::redo);
  for (auto signal : {&QUndoGroup::canUndoChanged, &QUndoGroup::canRedoChanged})
    connect(&Group_, signal, this, &TUndoControls::Refresh);
  // A second loop, because these signals carry a QString and those above a bool, so their pointers
  // cannot share one list.
  for (auto signal : {&QUndoGroup::undoTextChanged, &QUndoGroup::redoTextChanged})
    connect(&Group_, signal, this, &TUndoControls::Refresh);
  connect(&Group_, &QUndoGroup::activeStackChanged, this, &TUndoControls::Refresh);

  View_ = new QUndoView(&Group_);
  View_->setObjectName(QStringLiteral("UndoView"));
  View_->setEmptyLabel(QStringLiteral("(as opened)"));
  Dock_ = new QDockWidget(QStringLiteral("Undo history"), window);
  Dock_->setObjectName(QStringLiteral("UndoDock"));
  Dock_->setWidget(View_);
  window->addDockWidget(Qt::RightDockWidgetArea, Dock_);
  Dock_->hide();
  History_ = Dock_->toggleViewAction();
  History_->setObjectName(QStringLiteral("UndoHistoryItem"));
  Refresh();
}

// The stack has to be in the group before it can become active; adding one already there changes
// nothing. With nullptr both actions are disabled.
void TUndoControls::SetActiveStack(QUndoStack* stack) {
  // Stacks of the text editors come and go with their texts; the group learns them here.
  if (stack) Group_.addStack(stack);
  Group_.setActiveStack(stack);
  Refresh();
}

void TUndoControls::SetCaptions(const QString& undo, const QString& redo, const QString& history) {
  UndoCaption_ = undo;
  RedoCaption_ = redo;
  // The dock's toggle action takes its text from this title, so History_ is renamed as well.
  Dock_->setWindowTitle(history);
  Refresh();
}

void TUndoControls::Refresh() {
  // Verb "Undo" with step "Move" gives "Undo Move"; an empty step leaves "Undo".
  const auto caption = [](const QString& verb, const QString& step) {
    return step.isEmpty() ? verb : verb + QLatin1Char(' ') + step;
  };
  Undo_->setEnabled(Group_.canUndo());
  Redo_->setEnabled(Group_.canRedo());
  Undo_->setText(caption(UndoCaption_, Group_.canUndo() ? Group_.undoText() : QString()));
  Redo_->setText(caption(RedoCaption_, Group_.canRedo() ? Group_.redoText() : QString()));
}
