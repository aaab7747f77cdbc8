#pragma once
// Trying the open character in the game engine: the whole character, as edited, is written
// into a test folder under the engine's character folder and the engine is started on it.
// Nothing is written outside that folder, whatever the definition's file fields say.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "app/Definition.h"

class Workspace;

inline constexpr char kTestFolderName[] = "mvchartest";

// A copy that could not be made; the text says why, for the user.
class ECopyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "<engine folder>/chars/mvchartest", using the engine's "chars" folder in whatever letter
// case it exists ("chars" when there is none yet). Empty when the engine's folder does not
// exist.
QString TestFolderFor(const QString& engineExecutable);

// The parameter pattern with every "%1" replaced by the test folder's name, split into the
// engine's arguments as a command line would be (double quotes group).
QStringList TestRunArguments(const QString& pattern);

// How a program is started here: the program and its arguments, or why it cannot be.
struct TLaunch {
  QString Program;
  QStringList Arguments;
  QString WorkingFolder;
  QString Refusal;  // non-empty: not startable, and this says why
};
// The Windows build (".exe") goes through wine and the DOS build through dosbox when they
// are installed; anything else is started itself. `find` looks a program up on the search
// path (empty when absent).
TLaunch EngineLaunch(const QString& executable, const QStringList& arguments, bool dosBuild,
                     const std::function<QString(const QString&)>& find);

// What CopyCharacterTo writes besides the workspace's documents.
struct TCharacterCopy {
  TDefinition Definition;
  QString DefinitionFolder;  // the folder of the definition being edited
  QByteArray CommandText;    // the command editor's bytes
  // The saved definition's bytes: the keys the DEF page does not edit (localcoord, ai, ...)
  // go along as they are.
  QByteArray DefinitionText;
};

// Makes way for a fresh test folder: whatever is at `folder` (a folder, a file, a symbolic
// link) is removed, a link as a link, so nothing it points to is touched. Throws ECopyError
// when something stays.
void ClearTestFolder(const QString& folder);

// Writes the definition as "<folder>/<folder name>.def" (the saved definition text with
// the fields written over it), then the sprites, animation and command text (their fields
// must be set and not commented out, else ECopyError with `notRunText`), every named
// palette page, every named text page and the sounds (when the sound field is set), each
// to folder + its field or relative path. Files outside the definition's folder (common
// states in the engine's data folder, say) are not copied: the written definition names
// them so that they resolve from `folder` to the same file. Nothing is written outside
// `folder`: when it is a symbolic link, or a write would leave it through one, ECopyError.
// Other write failures throw as well. Returns the definition's fields left where they are
// (outside the definition's folder), each once as written, for the user to be told: the
// engine reads those files as last saved.
QStringList CopyCharacterTo(const QString& folder, const TCharacterCopy& copy, Workspace& ws,
                            const QString& notRunText);
