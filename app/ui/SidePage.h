#pragma once
// Base of the side panel's pages. Each document page derives from it and owns its own
// controls and handlers; the main window only switches between them.
#include <QWidget>

class TSidePage : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // Stores whatever the user typed into the page's edit boxes before the page is left.
  virtual void CommitPendingEdits() {}
  // The page has just become the shown one.
  virtual void Activated() {}
};
