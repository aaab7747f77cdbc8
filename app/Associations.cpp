/*
 * Makes the program the user's default for its file types on a freedesktop desktop, and can put
 * the former default back. Associate saves the old default, writes icons, MIME package and desktop
 * entry under the data folder, and sets the new default in mimeapps.list last. Restore changes
 * only that list and leaves the installed files in place. The type table supplies MIME types,
 * extensions and description keys, and the XDG variables decide the folders. Associate and Restore
 * report failure as text; an empty string means success.
 */
#include "app/Associations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <stdexcept>

#include "app/FileWrite.h"
#include "app/IniFile.h"

namespace {

const QString kDefaults = QStringLiteral("Default Applications");
const QString kPrevious = QStringLiteral("Previous");

// The base folder named by an XDG variable; the standard fallback when it is unset, empty or
// relative (which the freedesktop rules say to ignore).
QString XdgFolder(const char* variable, const char* fallback) {
  // An unset variable reads as empty. A relative value such as "share" for XDG_DATA_HOME leads to
  // .local/share under the home folder, while "/srv/data/" is used as "/srv/data".
  const QString value = QString::fromLocal8Bit(qgetenv(variable));
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}
QString DataHome() {
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}
QString ConfigHome() {
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}

QString Id() {
  return QString::fromLatin1(kAssocDesktopId);
}

// A default may be a list; the first entry that is named is the one that opens the file.
QString FirstEntry(const QString& value) {
  // SkipEmptyParts drops empty pieces but not blank ones, hence the trimmed test: "
  // ;a.desktop;b.desktop" gives "a.desktop".
  for (const QString& part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!part.trimmed().isEmpty()) return part.trimmed();
  return {};
}

QString Mime(const TAssocType& type) {
  return QString::fromLatin1(type.mimeType);
}

// A new list starts with its section header, so the settings reader keeps the file's lines
// ending as the desktop's own tools write them.
QString EnsureMimeApps() {
  const QString path = AssocMimeAppsFile();
  // The size is 0 for a missing file as well as an empty one, so both get the header; a file with
  // content is left untouched.
  if (QFileInfo(path).size() > 0) return {};
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return QStringLiteral("Cannot create the folder of \"%1\"").arg(path);
  return WriteWholeFile(path, "[Default Applications]\n");
}

QString WriteMade(const QString& path, const QByteArray& bytes) {
  // mkpath also succeeds when the folder is already there, so repeated runs pass through here.
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return QStringLiteral("Cannot create the folder of \"%1\"").arg(path);
  return WriteWholeFile(path, bytes);
}

QByteArray XmlEscaped(const QString& text) {
  return text.toHtmlEscaped().toUtf8();
}

}  // namespace

QByteArray AssocMimePackage(const QMap<QString, QString>& descriptions) {
  QByteArray out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  // The package describes the whole table, not just the type being associated, so rewriting the
  // file does not drop the other types.
  for (const TAssocType& type : AssocTypes()) {
    const QString ext = QString::fromLatin1(type.ext);
    // A type without a description in the map is named by its extension in capitals, for example
    // "SFF".
    const QString comment =
        descriptions.value(QString::fromLatin1(type.descriptionKey), ext.toUpper());
    out += "  <mime-type type=\"" + QByteArray(type.mimeType) + "\">\n";
    out += "    <comment>" + XmlEscaped(comment) + "</comment>\n";
    out += "    <icon name=\"" + AssocIconName(type).toLatin1() + "\"/>\n";
    out += "    <glob pattern=\"*." + ext.toLatin1() + "\"/>\n";
    // For sff the patterns are "*.sff" and "*.SFF"; only the second is marked case-sensitive.
    out += "    <glob pattern=\"*." + ext.toUpper().toLatin1() + "\" case-sensitive=\"true\"/>\n";
    out += "  </mime-type>\n";
  }
  out += "</mime-info>\n";
  return out;
}

namespace {

// The program path as one quoted argument of an Exec line, escaped first for the quoting
// and then for the desktop file's own string rules.
QByteArray ExecArgument(const QString& path) {
  // The loop has to run before the doubling, so that the backslashes it adds are doubled too. A
  // "$" becomes "\$" and then "\\$"; a backslash in the path becomes two and then four. A "%" is
  // written "%%", since a single one starts a field code such as the %f in the entry.
  QString quoted;
  for (const QChar c : path) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return '"' + quoted.toUtf8() + '"';
}

}  // namespace

// `program` goes into the Exec line unchanged, so the caller must pass it quoted and escaped, as
// Associate does through ExecArgument.
QByteArray AssocDesktopEntry(const QByteArray& program, bool inMenu) {
  QByteArray mimeTypes;
  for (const TAssocType& type : AssocTypes()) mimeTypes += QByteArray(type.mimeType) + ';';
  QByteArray entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Morvane\n"
      "Exec=" +
      program +
      " %f\n"
      "Icon=" +
      QByteArray(kAssocIconName) +
      "\n"
      "MimeType=" +
      mimeTypes +
      "\n"
      "Terminal=false\n";
  // Without a menu place the entry is marked NoDisplay: it can still open files but is not listed
  // among the applications.
  if (inMenu)
    entry +=
        "GenericName=MUGEN character editor\n"
        "Comment=Edit the sprites, sounds, animations and scripts of MUGEN characters\n"
        "Categories=Graphics;Development;\n";
  else
    entry += "NoDisplay=true\n";
  return entry;
}

QString AssocIconName(const TAssocType& type) {
  // "application/x-mugen-sff" becomes "application-x-mugen-sff". The MIME package and CopyIcons
  // both take the name from here, so the icon files match the names the package refers to.
  return QString::fromLatin1(type.mimeType).replace(QLatin1Char('/'), QLatin1Char('-'));
}

namespace {

// The type's icons and the program's, at every size the program folder has, into the user's
// icon theme folder; a program folder without icons leaves the desktop's generic ones.
QString CopyIcons(const TAssocType& type, const QString& programPath) {
  const QString from = QFileInfo(programPath).absolutePath() + QStringLiteral("/icons/hicolor");
  const QString to = AssocIconFolder();
  // A missing icon folder gives an empty list; the loop then does not run and the result counts as
  // success.
  const QStringList sizes = QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& size : sizes) {
    const QString pieces[] = {
        size + QStringLiteral("/mimetypes/") + AssocIconName(type) + QStringLiteral(".png"),
        size + QStringLiteral("/apps/") + QLatin1String(kAssocIconName) + QStringLiteral(".png")};
    for (const QString& piece : pieces) {
      const QString source = from + QLatin1Char('/') + piece;
      // A size may lack either picture and is passed over for it. A picture that exists but cannot
      // be read or written ends the copying with an error.
      if (!QFileInfo(source).isFile()) continue;
      QFile file(source);
      if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read \"%1\": %2").arg(source, file.errorString());
      if (QString error = WriteMade(to + QLatin1Char('/') + piece, file.readAll());
          !error.isEmpty())
        return error;
    }
  }
  return {};
}

// The desktop keeps caches of both folders; where its tools are missing the files alone
// still work for the programs that read them directly.
void Refresh(const QString& tool, const QString& folder) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) return;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, {folder});
  // Waits for the tool to finish, up to Qt's default time limit. Its outcome is not passed on, so
  // a failed cache update does not make Associate fail.
  if (process.waitForStarted()) process.waitForFinished();
}

}  // namespace

const QList<TAssocType>& AssocTypes() {
  // Built once and kept until the program ends, so the pointers FindAssocType returns into it stay
  // valid.
  static const QList<TAssocType> types = {
      {"sff", "application/x-mugen-sff", "zSFFExt"}, {"act", "application/x-mugen-act", "zPalette"},
      {"snd", "application/x-mugen-snd", "zSNDExt"}, {"air", "application/x-mugen-air", "zAIRExt"},
      {"cmd", "application/x-mugen-cmd", "zCMDExt"}, {"cns", "application/x-mugen-cns", "zCNSExt"},
      {"def", "application/x-mugen-def", "zDEFExt"}, {"st", "application/x-mugen-st", "zSTExt"},
  };
  return types;
}

const TAssocType* FindAssocType(const QString& ext) {
  // The extension is compared without a dot and without regard to case: "SFF" finds the sff type,
  // ".sff" finds nothing.
  for (const TAssocType& type : AssocTypes())
    if (ext.compare(QLatin1String(type.ext), Qt::CaseInsensitive) == 0) return &type;
  return nullptr;
}

QString AssocMimeAppsFile() {
  return ConfigHome() + QStringLiteral("/mimeapps.list");
}
QString AssocDesktopFile() {
  return DataHome() + QStringLiteral("/applications/") + Id();
}
QString AssocMimePackageFile() {
  return DataHome() + QStringLiteral("/mime/packages/morvane.xml");
}
QString AssocIconFolder() {
  return DataHome() + QStringLiteral("/icons/hicolor");
}
QString AssocPreviousFile() {
  return ConfigHome() + QStringLiteral("/morvane/associations.ini");
}

bool Associated(const TAssocType& type) {
  const TIniFile list(AssocMimeAppsFile());
  // Only the first named entry counts: if the program stands second in the list, the type is not
  // associated.
  return FirstEntry(list.ReadString(kDefaults, Mime(type), QString())) == Id();
}

QString Associate(const TAssocType& type, const QString& programPath,
                  const QMap<QString, QString>& descriptions) {
  try {
    // Has to come before the list is opened below, so that the reader finds a file that begins
    // with its section header.
    if (QString error = EnsureMimeApps(); !error.isEmpty()) return error;
    TIniFile list(AssocMimeAppsFile());
    const QString current = list.ReadString(kDefaults, Mime(type), QString());
    // The old default is saved only when it is not this program's own; otherwise associating a
    // second time would overwrite the saved value with our id. The full value is stored, not just
    // its first entry, so that Restore can write back the whole list.
    if (!current.isEmpty() && FirstEntry(current) != Id()) {
      if (!QDir().mkpath(QFileInfo(AssocPreviousFile()).absolutePath()))
        return QStringLiteral("Cannot create the folder of \"%1\"").arg(AssocPreviousFile());
      TIniFile(AssocPreviousFile()).WriteString(kPrevious, Mime(type), current);
    }
    if (QString error = CopyIcons(type, programPath); !error.isEmpty()) return error;
    if (QString error = WriteMade(AssocMimePackageFile(), AssocMimePackage(descriptions));
        !error.isEmpty())
      return error;
    if (QString error = WriteMade(AssocDesktopFile(), AssocDesktopEntry(ExecArgument(programPath)));
        !error.isEmpty())
      return error;
    // Set last, after the desktop entry it names has been written: an earlier failure returns with
    // the user's default unchanged.
    list.WriteString(kDefaults, Mime(type), Id());
  } catch (const std::runtime_error& e) {
    return QString::fromLocal8Bit(e.what());
  }
  // The caches are rebuilt from the folders' contents, so this has to follow the writing of the
  // package and the desktop entry.
  Refresh(QStringLiteral("update-mime-database"), DataHome() + QStringLiteral("/mime"));
  Refresh(QStringLiteral("update-desktop-database"), DataHome() + QStringLiteral("/applications"));
  return {};
}

QString Restore(const TAssocType& type) {
  // If another program has become the default in the meantime, its choice stands and nothing is
  // changed.
  if (!Associated(type)) return {};
  try {
    TIniFile list(AssocMimeAppsFile());
    const QString previous = TIniFile(AssocPreviousFile()).ReadString(kPrevious, Mime(type), {});
    // Nothing saved means that no other default was recorded for this type, so the key is removed
    // rather than written empty.
    if (previous.isEmpty())
      list.DeleteKey(kDefaults, Mime(type));
    else
      list.WriteString(kDefaults, Mime(type), previous);
  } catch (const std::runtime_error& e) {
    return QString::fromLocal8Bit(e.what());
  }
  return {};
}
