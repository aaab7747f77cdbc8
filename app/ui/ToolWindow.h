#pragma once
// Pieces the tool libraries' windows share: a busy cursor, the font their language file names,
// and the two-column file lists (name, folder) they collect pictures in. Header-only: a tool
// library takes these without linking the program's widgets.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include "app/Lang.h"

// The wait cursor for as long as it lives.
struct TBusyCursor {
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// A push button named for the tests and the language file, that Enter in the window's fields
// does not press.
inline QPushButton* NewToolButton(const char* name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

// The window takes the font named by the key Font of the section Info of `languageFile`
// ("MS Sans Serif" when the file names none); a font name from the host wins over the file's.
// With neither a file nor a host font the window keeps its font.
inline void ApplyToolFont(QWidget* window, const QString& languageFile, const QString& hostFont) {
  QString family = hostFont;
  if (family.isEmpty() && !languageFile.isEmpty())
    family =
        TzLang(languageFile)
            .Value(QStringLiteral("Info"), QStringLiteral("Font"), QStringLiteral("MS Sans Serif"));
  if (family.isEmpty()) return;
  QFont chosen = window->font();
  chosen.setFamilies({family});
  window->setFont(chosen);
}

namespace toolfiles {

enum TColumn { NameColumn = 0, FolderColumn = 1 };

// A list of files, one row each with its name and its folder, several rows selectable.
inline void SetUpList(QTreeWidget* list) {
  list->setColumnCount(2);
  list->setHeaderHidden(true);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->header()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
}

inline void AddRows(QTreeWidget* list, const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo file(path);
    auto* row = new QTreeWidgetItem(list);
    row->setText(NameColumn, file.fileName());
    row->setText(FolderColumn, QDir::toNativeSeparators(file.absolutePath()));
  }
}

// The listed files in list order.
inline QStringList Rows(const QTreeWidget* list) {
  QStringList files;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = list->topLevelItem(i);
    files << QDir(QDir::fromNativeSeparators(row->text(FolderColumn)))
                 .filePath(row->text(NameColumn));
  }
  return files;
}

}  // namespace toolfiles
