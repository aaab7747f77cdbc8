/*
 * Backs up, lists, copies, deletes and resolves files, starts programs, and offers text routines
 * for QString and for raw bytes. The two backup functions share KeepFirstOpened for the ".bak"
 * beside a file and add a copy to the backup store after it. Copying is left to app/FileWrite.h,
 * whose error texts become a plain false in KeepFirstOpened and an exception in CopyFileData. The
 * byte routines compare single byte values and decode nothing, so text in an unknown code page
 * passes through them intact.
 */
#include "app/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <stdexcept>

#include "app/Backups.h"
#include "app/FileWrite.h"

namespace {

constexpr qsizetype kPaletteSize = 768;

// Makes the ".bak" beside the file, which holds the file as it was first opened: only while
// nothing has that name, so it is never replaced and never written through a link. True when
// it was made now.
bool KeepFirstOpened(const QString& path) {
  // The suffix goes after the full name, so "kfm.def" and "kfm.sff" get separate backups,
  // "kfm.def.bak" and "kfm.sff.bak".
  const QString beside = path + QStringLiteral(".bak");
  const QFileInfo existing(beside);
  // Checked first only to spare copying a large archive for nothing; CopyToNewFile refuses a
  // taken name by itself.
  if (existing.exists() || existing.isSymLink()) return false;
  return CopyToNewFile(path, beside).isEmpty();
}

bool IsAsciiUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

// The cast matters where char is signed: a byte such as 0xE9 would be negative there, pass as
// below 32 and be trimmed off as a blank.
bool IsTrimmed(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

bool BackupFile(const QString& path) {
  // isFile() follows links, so a link to a file is accepted, while folders and dangling links are
  // turned down.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  // The ".bak" first: made before the store's copy, it never lists as the newer of the two.
  const bool beside = KeepFirstOpened(path);
  const bool kept = !AddBackupGeneration(path).isEmpty();
  // One kept copy is enough, so a store that fails still answers true when the ".bak" was made
  // just now.
  return kept || beside;
}

QString UserBackupFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Morvane/Backups");
}

QString BackupFileFor(const QString& path, const QString& characterFolder) {
  const QFileInfo file(path);
  if (path.isEmpty() || !file.isFile()) return {};
  // Judged on the real folders, so a folder link inside the character that points
  // elsewhere counts as elsewhere.
  QString root = QFileInfo(characterFolder).canonicalFilePath();
  const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
  // The closing slash keeps "/chars/kfm2" from passing as part of "/chars/kfm". A character folder
  // that does not exist has an empty canonical path and becomes "/" here; the size check below
  // turns that down, since every absolute path starts with it.
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  const bool inside =
      !folder.isEmpty() && root.size() > 1 && (folder + QLatin1Char('/')).startsWith(root);
  const bool beside = inside && KeepFirstOpened(path);
  const QString kept = AddBackupGeneration(path);
  if (!kept.isEmpty()) return kept;
  return beside ? path + QStringLiteral(".bak") : QString();
}

QString StartProgramCommandLine(const QString& program, const QString& parameters) {
  // Parameter text has to bring its own leading blank, or it sticks to the closing quote.
  return QLatin1Char('"') + program + QLatin1Char('"') + parameters;
}

bool StartProgram(const QString& program, const QString& parameters) {
  if (program.isEmpty()) return false;
  // Double quotes hold an argument together: the text -a "b c" gives the two arguments -a and b c.
  // True means the program was started, not that it succeeded.
  return QProcess::startDetached(program, QProcess::splitCommand(parameters),
                                 QFileInfo(program).absolutePath());
}

bool ShellDelete(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  // Links come first because isDir() and exists() look through them: a link to a folder would
  // reach the recursive delete and empty the folder it points to, and a dangling link would count
  // as absent.
  if (info.isSymLink()) return QFile::remove(path);
  if (info.isDir()) return QDir(path).removeRecursively();
  if (!info.exists()) return false;
  return QFile::remove(path);
}

void ClearFolder(const QString& folder) {
  const QDir dir(folder);
  const QStringList names =
      dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) QFile::remove(dir.filePath(name));
}

QStringList ListFiles(const QString& folder, const QString& wildcard) {
  // On Windows "*.*" also matches names without a dot; Qt's wildcard would not.
  const QString filter = wildcard == QStringLiteral("*.*") ? QStringLiteral("*") : wildcard;
  // Without QDir::CaseSensitive the name filter ignores letter case.
  QStringList names = QDir(folder).entryList(
      QStringList{filter}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  // QDir::Hidden lets dot names into the listing, so they are taken out by hand here.
  names.removeIf([](const QString& name) { return name.startsWith(QLatin1Char('.')); });
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    // Names equal but for case fall back to the exact comparison, so "A.def" comes before "a.def"
    // whatever order the folder listed them in.
    const int byText = a.compare(b, Qt::CaseInsensitive);
    return byText != 0 ? byText < 0 : a < b;
  });
  return names;
}

void CopyFileData(const QString& source, const QString& target) {
  const QString error = CopyWholeFile(source, target);
  if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
}

QString NameWithoutExt(const QString& path) {
  // With no separator the position is -1 and the whole text is the name. Only the last dot counts:
  // "chars\kfm.old.def" gives "kfm.old".
  const qsizetype slash =
      std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  const QString name = path.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement) {
  // QString::replace would insert the replacement between every character.
  if (pattern.isEmpty()) return text;
  QString result = text;
  return result.replace(pattern, replacement, Qt::CaseSensitive);
}

QString RemoveAll(const QString& text, const QString& pattern) {
  if (pattern.isEmpty()) return text;
  QString result = text;
  // For "aabb" less "ab" the search starts at 2 and finds 1, leaving "ab"; it goes on from 0,
  // finds 0 and leaves nothing. The loop must end below zero, because lastIndexOf reads a negative
  // start as counted from the end.
  qsizetype from = result.size() - pattern.size();
  while (from >= 0) {
    const qsizetype at = result.lastIndexOf(pattern, from, Qt::CaseSensitive);
    if (at < 0) break;
    result.remove(at, pattern.size());
    from = at - 1;
  }
  return result;
}

QString RemoveSpaces(const QString& text) {
  QString result = text;
  result.removeIf([](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
  return result;
}

QString PadZeros(const QString& numberText, int width) {
  // Returning here also keeps the count of zeros below from going negative. "7" at width 3 gets
  // two zeros, "007".
  if (numberText.size() >= width) return numberText;
  return QString(width - numberText.size(), QLatin1Char('0')) + numberText;
}

int ClampByte(int value) {
  return std::clamp(value, 0, 255);
}

QByteArray PaletteOfImageStream(const QByteArray& pcxBytes) {
  if (pcxBytes.size() < kPaletteSize) return {};
  return pcxBytes.right(kPaletteSize);
}

QByteArray TrimText(const QByteArray& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

QByteArray LowerAscii(const QByteArray& text) {
  QByteArray result = text;
  for (char& c : result) {
    if (IsAsciiUpper(c)) c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

bool StartsWithUtf16Mark(QByteArrayView text) {
  return text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF");
}

QByteArray CutComment(const QByteArray& text) {
  const qsizetype semicolon = text.indexOf(';');
  return semicolon < 0 ? text : text.left(semicolon);
}

QList<QByteArray> SplitLines(const QByteArray& text) {
  QList<QByteArray> lines;
  const qsizetype size = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.append(text.mid(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise end a second, empty line.
    if (c == '\r' && i + 1 < size && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < size) lines.append(text.mid(start));
  return lines;
}

QString ResolvePathIgnoringCase(const QString& folder, QString relative) {
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString exact = QDir(folder).filePath(relative);
  // The name as given wins, so the folder listings below are read only when it is absent.
  if (QFileInfo::exists(exact)) return exact;
  QString path = QDir(folder).absolutePath();
  const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    QString next = path + QLatin1Char('/') + part;
    // "." and ".." pass straight into the path, since the listing leaves them out and could never
    // match them.
    if (part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(next)) {
      const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
      // Where several entries differ only in case, the first one listed is taken.
      const auto match = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
        return e.compare(part, Qt::CaseInsensitive) == 0;
      });
      if (match == entries.end()) return {};
      // Goes on with the spelling on disk: "Data\KFM.def" can become "data/kfm.def", one part at a
      // time.
      next = path + QLatin1Char('/') + *match;
    }
    path = next;
  }
  return path;
}
