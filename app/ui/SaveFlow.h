#pragma once
// The one save flow of every document page: Save writes to the document's file when it
// exists and otherwise asks for a name; Save As asks for a name (the file type's extension
// added, the overwrite question asked), writes, binds the document to it and lists it in
// the recent files. A write that fails shows its reason in the error box and binds nothing.
#include <QString>
#include <functional>

class QWidget;
class TDocument;
class TShell;

struct TSaveSteps {
  // The save dialog's file types, joined by ";;".
  QString Filter;
  // Stores what the page's boxes hold before anything is written; false stops the save.
  std::function<bool()> Commit;
  // Questions that follow a newly chosen name (Save As only); false stops the save.
  std::function<bool(const QString&)> AfterName;
  // Writes the document to the path; throws std::exception with the reason.
  std::function<void(const QString&)> Write;
  // What follows a successful write (a status text, the edited state reset).
  std::function<void(const QString&)> Written;
  bool AddToHistory = true;
};

bool SaveDocument(TShell* shell, QWidget* parent, TDocument& doc, const TSaveSteps& steps);
bool SaveDocumentAs(TShell* shell, QWidget* parent, TDocument& doc, const TSaveSteps& steps);
