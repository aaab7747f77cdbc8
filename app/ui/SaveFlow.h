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

struct TFileStamp;
// Before a document is written over its own file: a file that is (or has become) a link
// leading out of the open character's folder is refused, naming both paths; a file changed
// on disk since `known` (another window or program saved it) is overwritten only when the
// user says so. True when the write may go ahead. A path chosen in a save dialog is the
// user's choice and needs neither.
bool MayWriteOver(TShell* shell, const QString& path, const TFileStamp& known);
bool SaveDocumentAs(TShell* shell, QWidget* parent, TDocument& doc, const TSaveSteps& steps);
