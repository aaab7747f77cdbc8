#pragma once
// Making the main program the desktop's default opener of the character file types, and
// giving each type back to the program that had it before. On a freedesktop system a type
// is a MIME type of ours (described by a shared-mime-info package), the program is a
// .desktop entry and the default is a line of mimeapps.list; everything lives in the user's
// own data and configuration folders, read from the environment on every call.
#include <QList>
#include <QMap>
#include <QString>

struct TAssocType {
  const char* ext;             // "sff", without the dot
  const char* mimeType;        // "application/x-mugen-sff"
  const char* descriptionKey;  // language key of the type's description
};

// The eight types in the order the dialog applies them: sff, act, snd, air, cmd, cns, def, st.
const QList<TAssocType>& AssocTypes();
// The type of an extension ("sff", any letter case), or null when it is not one of ours.
const TAssocType* FindAssocType(const QString& ext);

// Our desktop entry's file name, as mimeapps.list names it.
inline constexpr char kAssocDesktopId[] = "morvane-mv32.desktop";

// The program's icon name, and a type's ("application-x-mugen-sff"), as icon themes name
// them; the program folder holds them as icons/hicolor/<size>/{apps,mimetypes}/<name>.png.
inline constexpr char kAssocIconName[] = "morvane";
QString AssocIconName(const TAssocType& type);

// Where the pieces live (under $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults).
QString AssocMimeAppsFile();
QString AssocDesktopFile();
QString AssocMimePackageFile();
QString AssocIconFolder();  // the user's hicolor theme folder
QString AssocPreviousFile();

// True when mimeapps.list names our entry as the default opener of the type.
bool Associated(const TAssocType& type);

// Makes the program at `programPath` the default opener of the type, and copies the type's
// and the program's icons from the program's folder into the user's icon theme. The type's current
// default, when another program's, is kept first so Restore can give it back; one we saved
// earlier is never replaced by ours. `descriptions` maps language keys to their texts for the
// MIME package (a missing key leaves the type's extension as its description). Answers an
// empty text on success, otherwise what could not be written.
QString Associate(const TAssocType& type, const QString& programPath,
                  const QMap<QString, QString>& descriptions);

// The shared-mime-info package describing every type (with its icon name), its comments
// from `descriptions` as Associate writes them.
QByteArray AssocMimePackage(const QMap<QString, QString>& descriptions);
// A desktop entry opening every type with `program` (already quoted as an Exec argument
// needs): the user's own, kept out of the menus, or with `inMenu` the installed menu entry.
QByteArray AssocDesktopEntry(const QByteArray& program, bool inMenu = false);

// Gives the type back: the saved previous default becomes the default again, or, with none
// saved, our default line goes. Only acts while we are the default, so a choice the user made
// elsewhere since stays; a type we never took changes nothing. Answers as Associate.
QString Restore(const TAssocType& type);
