#pragma once
// What a page or dialog may ask of the program around it. Pages never see the main window
// and never call each other: they change documents, which announce the change to every
// view, and they ask the shell for the few services only the window has. Tests build a page
// with a small fake shell.
#include <QString>
#include <vector>

#include "app/ui/ScriptEditors.h"

class QWidget;
class TDesignArea;
class TMessages;
class TSearchSettings;
class TTextBuffer;
class Workspace;
struct TUnsavedDocument;
enum class TDocKind;

// The toolbar's page buttons, in toolbar order.
enum class TPageButton { Def, Spr, Air, Snd, Org, Txt, Cmd, Not };
inline constexpr int kPageButtonCount = 8;

// What the design view draws for the shown page.
enum class TDesignMode { None, Sprite, Animation };

// Where a file to open by name came from; the two differ in what they bind and show.
enum class TOpenSource { CommandLine, Recent, Template };

class TShell {
 public:
  virtual ~TShell() = default;

  virtual Workspace& Ws() = 0;
  virtual const TMessages& Msg() const = 0;
  // The parent of dialogs and message boxes.
  virtual QWidget* Window() = 0;

  // The shared question box, kind 0 OK, 1 Yes/No, 2 OK/Cancel; true for OK or Yes.
  virtual bool Ask(const QString& title, const QString& text, int kind) = 0;
  // An error box with the product name as its title.
  virtual void ShowError(const QString& text) = 0;
  // Text of status panel 0, 1 or 2.
  virtual void SetStatus(int panel, const QString& text) = 0;
  // A passing note over the status bar, gone after `milliseconds`.
  virtual void ShowNote(const QString& text, int milliseconds) = 0;

  virtual void ShowPage(TPageButton button) = 0;
  virtual TPageButton CurrentPage() const = 0;
  // Every page stores what the user typed into its edit boxes; false (after telling the
  // user) when a typed number does not read.
  virtual bool CommitPendingEdits() = 0;

  virtual void AddToHistory(const QString& path) = 0;
  // Loads a file into the notepad and shows it.
  virtual void OpenInNotepad(const QString& path) = 0;
  // Search and replace settings, shared by the text editors for the whole run.
  virtual TSearchSettings& Search() = 0;
  // A text editor as the script pages show theirs, owned by `parent`: the script
  // highlighting in the editor colours of the settings, the text kept byte for byte.
  using TScriptEditor = THighlightedEditor;
  virtual TScriptEditor NewScriptEditor(QWidget* parent) = 0;

  // The work area the sprite and animation pages draw in, and how it is used now.
  virtual TDesignArea* DesignView() const = 0;
  virtual TDesignMode DesignMode() const = 0;
  // The shown page draws its document into the design view again (after a preview).
  virtual void RedrawDesignView() = 0;
  // The view toggles the animation page draws by.
  virtual bool ShowAnimationCross() const = 0;
  virtual bool ShowClsn1() const = 0;
  virtual bool ShowClsn2() const = 0;

  // Before an action replaces or closes documents: when any of `documents` holds changes
  // not saved, asks once, naming them, to save them, discard them or cancel. True when the
  // action may go on (all of them saved, or discarded); false changes nothing.
  virtual bool ConfirmUnsaved(const std::vector<TUnsavedDocument>& documents) = 0;
  // The same for the documents of one kind (one page of the script or palette pages, or
  // every page when `page` is -1), and for all of them.
  bool ConfirmReplace(TDocKind kind, int page = -1);
  bool ConfirmReplaceAll();

  // A file about to be written over was changed on disk since it was read here: what to do.
  enum class TDiskChoice { Overwrite, Reload, Cancel };
  virtual TDiskChoice AskAboutChangedFile(const QString& path) = 0;
  // Reads the file again into the document or page bound to it; its changes here are lost.
  virtual void ReloadFile(const QString& path) = 0;

  // True, and the user told why, while the sprite archive is only shown (a version 2 archive
  // not yet converted to version 1): the commands that would edit it stop there.
  bool SpriteEditRefused();
};
