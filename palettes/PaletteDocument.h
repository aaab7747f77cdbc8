#pragma once
// The palette pages of the palette panel: one per open ACT file (or blank), each 256
// colours in image order, the page shown in the grid and its selected cell. Adding,
// closing or reloading pages is announced as List, a page's colours as Item (index: the
// page), another page or cell chosen as Current.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <vector>

#include "app/Document.h"
#include "app/FileStamp.h"

// One palette page: 256 colours, red, green, blue each, in image order.
struct TPalFiles {
  QString FileName;  // empty for a blank palette
  QByteArray Colors = QByteArray(768, '\0');
  // Which page this is, kept by every copy (undo puts pages back with theirs): what its file
  // holds is remembered by it.
  quint64 Id = NewPageId();
  TFileStamp Stamp{};  // the file as last read or written
  // For colours a template brought (the page itself is untitled): the template file's name,
  // which the new character's copy takes.
  QString TemplateName{};

  static quint64 NewPageId();
  static const QByteArray& Blank();
};

class TPaletteDocument : public TDocument {
  Q_OBJECT
 public:
  std::vector<TPalFiles> Pages;

  int Count() const { return static_cast<int>(Pages.size()); }
  // The page shown in the grid, -1 when none is.
  int Shown() const { return Shown_; }
  void SetShown(int page);
  // The grid's selected cell, the colour the drawing tools paint with.
  int SelectedCell() const { return SelectedCell_; }
  void SetSelectedCell(int cell);
  // Stores a page's colours; announced when they differ.
  void SetColors(int page, const QByteArray& colors);

  // Forgets every page.
  void Clear();

  // What the page holds now is what its file holds (read or written), or for an untitled page
  // what it started with. Kept by page, apart from the pages: undo puts a page's colours
  // back, but never un-saves its file.
  void MarkPageSaved(int page);
  // The page counts as unsaved whatever its colours, until it is saved (a recovered copy).
  void MarkPageModified(int page);
  // Whether the page holds colours its file does not; a page never marked, whether it holds
  // anything but the blank palette.
  bool PageModified(int page) const;
  bool Modified() const override;

 private:
  std::map<quint64, QByteArray> SavedColors_;
  std::set<quint64> MarkedModified_;
  int Shown_ = -1;
  int SelectedCell_ = -1;
};

// A new character's palettes, written beside its definition in `folder`, in page order: a
// page without a file (a template's colours, colours the author made) is written there under
// its template's file name or "palN.act", never over an existing file; a saved page inside
// the folder is listed where it is, one outside is copied in. Untouched blank pages are left
// out, and at most twelve are listed (the definition's slots). Returns the paths the
// definition lists, relative to `folder`; the pages written take their new files. Throws
// std::runtime_error naming a file that could not be written.
QStringList ListPalettesBeside(const QString& folder, TPaletteDocument& palettes);
