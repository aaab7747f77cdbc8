#pragma once
// The open character and everything the main window keeps around it: the documents' file
// names, the script and palette pages, the recent files, the templates and the settings.
// Knows nothing of widgets; the main window and its pages show it and tell it what to do.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "animations/AnimationDocument.h"
#include "app/Config.h"
#include "app/DefinitionDocument.h"
#include "app/EditHistory.h"
#include "app/History.h"
#include "app/IniFile.h"
#include "app/Lang.h"
#include "app/ToolItem.h"
#include "palettes/PaletteDocument.h"
#include "scripts/MugenTokens.h"
#include "scripts/TextDocument.h"
#include "sounds/SoundDocument.h"
#include "sprites/SpriteDocument.h"

// What a file becomes when opened by name, chosen by its extension.
enum class TDocKind {
  None,
  Sprites,
  Sounds,
  Animation,
  Palette,
  Definition,
  Commands,
  Script,
  Notepad
};
TDocKind DocKindOfPath(const QString& path);
// The short name of the page a kind of document shows on ("SFF", "CNS/ST", "Notepad").
QString PageNameOfKind(TDocKind kind);
// A document as a word kept in files ("sprites", "script/2"), and back: the kind and the
// page, None for a word of no kind.
QString KeyOfDocument(TDocKind kind, int page);
std::pair<TDocKind, int> DocumentOfKey(const QString& key);

// A document holding changes its file does not. Script and palette pages are one each
// (`Page`); `FileName` is empty for an untitled one.
struct TUnsavedDocument {
  TDocKind Kind = TDocKind::None;
  int Page = -1;
  QString FileName;
  bool operator==(const TUnsavedDocument&) const = default;
};

// Warns once per run when available memory falls to the threshold or below.
class TLowMemoryWatch {
 public:
  static constexpr qint64 kThreshold = 2'048'576;
  // True exactly once: the first time it is asked with `available` at or below the
  // threshold. Unknown amounts (negative) never warn.
  bool ShouldWarn(qint64 available);
  bool Pending() const { return Pending_; }

 private:
  bool Pending_ = true;
};

class Workspace : public QObject {
  Q_OBJECT
 public:
  // Reads the templates list from `programDir`, the settings and the recent files from the
  // user folder that goes with it (UserDirFor; the program folder itself when writable).
  explicit Workspace(const QString& programDir, QObject* parent = nullptr);

  const QString& ProgramDir() const { return ProgramDir_; }
  // Where settings, recent files, Temp/ and the user's snippets are written.
  const QString& UserDir() const { return UserDir_; }
  QString TempDir() const { return UserDir_ + QStringLiteral("/Temp"); }
  QString TemplatesDir() const { return ProgramDir_ + QStringLiteral("/Templates"); }
  QString LanguagesDir() const { return ProgramDir_ + QStringLiteral("/Languages"); }

  TIniFile& Ini() { return *Ini_; }
  TConfig Config;
  // Colour keys whose text could not be read; they kept their defaults.
  QStringList BadColorKeys;
  THistory History;
  QStringList Templates;
  // The tool libraries found at start-up, in file-name order.
  std::vector<TToolItem> ToolItems;
  // The script highlighter's word lists, read once from the program folder.
  TMugenWords Words;

  QString LanguageFile;
  bool BackupOnOpen = true;
  bool FromTemplate = false;
  bool StartupDone = false;
  bool SuppressTabChange = false;
  int Zoom = 1;
  TLowMemoryWatch MemoryWatch;

  // The folder last browsed for images to add, offered again next time.
  QString ImportFolder;

  // The documents of the open character. Each announces its own changes.
  TDefinitionDocument Definition;
  TSpriteDocument Sprites;
  TAnimationDocument Animation;
  TSoundDocument Sounds;
  TTextDocument Commands;
  TTextDocument Notepad;
  TScriptDocument Scripts;
  TPaletteDocument Palettes;

  // Undo and redo of each document's edits (the text documents' editors keep their own).
  std::unique_ptr<TEditHistory> DefinitionHistory = NewDefinitionHistory(Definition);
  std::unique_ptr<TEditHistory> SpriteHistory = NewSpriteHistory(Sprites);
  std::unique_ptr<TEditHistory> AnimationHistory = NewAnimationHistory(Animation);
  std::unique_ptr<TEditHistory> SoundHistory = NewSoundHistory(Sounds);
  std::unique_ptr<TEditHistory> PaletteHistory = NewPaletteHistory(Palettes);
  // The histories of the documents saved to a file of their own: all but the palette pages,
  // whose files are written one by one from their page.
  std::vector<TEditHistory*> FileHistories() const {
    return {DefinitionHistory.get(), SpriteHistory.get(), AnimationHistory.get(),
            SoundHistory.get()};
  }

  // Every document and page with unsaved changes, in the order the pages are on the toolbar.
  std::vector<TUnsavedDocument> UnsavedDocuments() const;

  // First show: one untitled script page and one blank palette page, nothing bound.
  void ResetDocuments();
  // Forgets every file name and page; nothing is asked and nothing is saved.
  void CloseAll();
  // Copies every bound file that exists to its path plus ".bak" (with a character open,
  // files outside its folder go to the user's backup folder instead). Returns how many were
  // copied.
  int BackupAll();

  // The texts of LanguageFile, read once; ForgetLanguage makes the next call read again
  // (another language chosen, or the file edited).
  const TzLang& Lang();
  void ForgetLanguage() { Lang_.reset(); }

  // Writes the recent-files list into the user folder.
  void SaveHistory() const;
  // Folders a test run leaves beside each configured engine ("chars/mvchartest").
  QStringList TestRunFolders() const;

 signals:
  // Something about the open character changed (pages added or removed, names bound).
  void Changed();

 private:
  QString ProgramDir_;
  QString UserDir_;
  std::unique_ptr<TIniFile> Ini_;
  std::unique_ptr<TzLang> Lang_;
};
