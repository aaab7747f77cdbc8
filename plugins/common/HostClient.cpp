/*
 * Lets a tool ask the host program for sprite and action data, and hand it text. A query posts a
 * command event to the host's main window, runs the event loop until the host has dealt with it,
 * then reads the answer from a file in the shared Temp folder. InitHostLink must come first;
 * without a usable main window the queries return zero or empty results, or leave their output
 * arguments alone. Text answers share one file name, so each is read before the next command is
 * posted.
 */
#include "plugins/common/HostClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "app/IniFile.h"
#include "app/Lang.h"
#include "app/Platform.h"
#include "plugins/common/ToolCommands.h"

namespace {

// Borrowed from the caller of InitHostLink and never freed here, so it must stay valid as long as
// the tool makes calls.
THostApplication* Host = nullptr;

// The size test refuses a host whose record is shorter than the one this code was built with, as
// later fields would lie outside it.
bool HasMainWindow() {
  return Host && Host->MainWindow && Host->Size >= sizeof(THostApplication);
}

QString Exchange(const QString& name) {
  return TempFolder() + name;
}

// Posts the command and lets the program run it: when this returns the answer files are
// complete.
void PostAndPump(int command, qint32 argument) {
  // The event must be on the heap: Qt's queue takes ownership of it and deletes it after delivery.
  QCoreApplication::postEvent(static_cast<QObject*>(Host->MainWindow),
                              new TToolCommandEvent(command, argument));
  if (Host->ProcessMessages)
    Host->ProcessMessages();
  else
    QCoreApplication::processEvents();
}

// The answer's lines; nothing when there is no answer file.
std::optional<QList<QByteArray>> ReplyLines() {
  QFile file(Exchange(ExchangeTextName()));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray text = file.readAll();
  // Both line endings are accepted, and the empty piece after the last one is dropped: "12\r\n"
  // gives the single line "12". An empty file gives an empty list, which differs from no file at
  // all.
  text.replace("\r\n", "\n");
  QList<QByteArray> lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// A missing or non-numeric answer also gives 0, so callers cannot tell it from a real 0.
int ReplyNumber() {
  const auto lines = ReplyLines();
  if (!lines) return 0;
  bool ok = false;
  const int value = lines->join("").trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

void InitHostLink(THostApplication* host) {
  Host = host;
}

THostApplication* HostLink() {
  return Host;
}

void* HostOwner(const THostApplication* host) {
  return host && host->Size >= sizeof(THostApplication) ? host->Owner : nullptr;
}

QString HostFolder() {
  if (Host && Host->ExecutablePath && *Host->ExecutablePath)
    return QFileInfo(QString::fromUtf8(Host->ExecutablePath)).absolutePath();
  return QCoreApplication::applicationDirPath();
}

QString HostUserFolder() {
  return UserDirFor(HostFolder(), QProcessEnvironment::systemEnvironment());
}

// Ends with a slash, since Exchange appends the file name directly.
QString TempFolder() {
  return HostUserFolder() + QStringLiteral("/Temp/");
}

// The configuration is read on each call, so a changed language is picked up the next time. An
// unset language, or one whose .mvl file does not exist, gives an empty string, and ToolText then
// uses its fallback.
QString ToolLanguageFile() {
  const TIniFile config(HostUserFolder() + QStringLiteral("/Config.mvc"));
  const QString language =
      config.ReadString(QStringLiteral("Main"), QStringLiteral("Language"), {});
  if (language.isEmpty()) return {};
  const QString file =
      HostFolder() + QStringLiteral("/Languages/") + language + QStringLiteral(".mvl");
  return QFileInfo(file).isFile() ? file : QString();
}

QString ToolText(const QString& key, const QString& fallback) {
  const QString file = ToolLanguageFile();
  if (file.isEmpty()) return fallback;
  return TzLang(file).Value(QStringLiteral("Strings"), key, fallback);
}

// The pointer leads into one static buffer that the next call overwrites, whatever its key; copy
// the name before asking for another.
const char* ToolDisplayName(const char* key, const char* fallback) {
  static QByteArray name;
  name = ToolText(QString::fromLatin1(key), QString::fromUtf8(fallback)).toUtf8();
  return name.constData();
}

QString HostFontName() {
  return Host && Host->FontName ? QString::fromUtf8(Host->FontName) : QString();
}

int QuerySpriteField(qint16 index, quint8 selector) {
  if (!HasMainWindow()) return 0;
  PostAndPump(cmdSprGet, PackArgument(index, selector));
  return ReplyNumber();
}

QImage FetchSpriteBitmap(qint16 index) {
  if (!HasMainWindow()) return {};
  PostAndPump(cmdSprExport, PackArgument(index, 0));
  const QString file = Exchange(ExchangeBitmapName());
  QImage picture;
  if (QFileInfo(file).isFile()) picture.load(file, "BMP");
  return picture;
}

int QueryCurrentSprite() {
  if (!HasMainWindow()) return 0;
  PostAndPump(cmdSprCurrent, 0);
  return ReplyNumber();
}

int FindSpriteIndex(qint16 group, qint16 image) {
  if (!HasMainWindow()) return 0;
  PostAndPump(cmdSprFind, PackArgument(group, image));
  return ReplyNumber();
}

// `text` is replaced only when an answer file could be read; otherwise the caller's value stays.
void QueryActionField(qint16 number, quint8 selector, QString& text) {
  if (!HasMainWindow()) return;
  PostAndPump(cmdActGet, PackArgument(number, selector));
  const auto lines = ReplyLines();
  if (!lines) return;
  QString whole;
  for (const QByteArray& line : *lines) whole += QString::fromLatin1(line) + QStringLiteral("\r\n");
  text = whole;
}

// Fields are filled in order until a line fails, and those after it keep the caller's values, so
// `info` should be initialised beforehand. An answer of eight lines sets everything up to Trans
// and leaves the four counts alone.
void QueryFrame(qint16 number, qint16 frame, TFrameInfo& info) {
  if (!HasMainWindow()) return;
  PostAndPump(cmdFrmGet, PackArgument(number, frame));
  const auto lines = ReplyLines();
  if (!lines) return;
  // Line by line in exchange order; the first line that is missing or not a number ends it.
  auto number16 = [&lines](int line, qint16& field) {
    if (line >= lines->size()) return false;
    bool ok = false;
    const int value = lines->at(line).trimmed().toInt(&ok);
    if (ok) field = static_cast<qint16>(value);
    return ok;
  };
  auto text = [&lines](int line, QString& field) {
    if (line >= lines->size()) return false;
    field = QString::fromLatin1(lines->at(line).trimmed());
    return true;
  };
  qint16 loop = 0;
  if (!number16(0, info.Group) || !number16(1, info.Image) || !number16(2, info.XOffset) ||
      !number16(3, info.YOffset) || !number16(4, info.Time) || !number16(5, loop))
    return;
  info.LoopStart = loop != 0;
  if (!text(6, info.Flip) || !text(7, info.Trans)) return;
  if (number16(8, info.Clsn1Count) && number16(9, info.Clsn2Count) &&
      number16(10, info.DefaultClsn1Count))
    number16(11, info.DefaultClsn2Count);
}

QStringList QueryActionNumbers() {
  if (!HasMainWindow()) return {};
  PostAndPump(cmdActNumbers, 0);
  QStringList numbers;
  if (const auto lines = ReplyLines())
    for (const QByteArray& line : *lines) numbers << QString::fromLatin1(line);
  return numbers;
}

// Line endings are evened out first, so "a\nb" and "a\r\nb\r\n" both reach the file as
// "a\r\nb\r\n". Characters outside Latin-1 are not preserved. If the file cannot be written in
// full, no command is posted.
void SendText(quint8 editor, const QString& text) {
  if (!HasMainWindow()) return;
  const QString file = Exchange(ExchangeTextName());
  QFile::remove(file);
  QByteArray bytes;
  QString body = text;
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = body.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (const QString& line : lines) bytes += line.toLatin1() + "\r\n";
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return;
  // Closed before the event is posted, so that the buffered bytes are in the file when the host
  // reads it.
  out.close();
  // Not pumped: a tool closing its window right after has the text inserted afterwards.
  QCoreApplication::postEvent(static_cast<QObject*>(Host->MainWindow),
                              new TToolCommandEvent(cmdTxtInsert, editor));
}
