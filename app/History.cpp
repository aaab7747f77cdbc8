/*
 * Keeps a capped list of absolute paths, newest first, and turns stored lines into menu captions.
 * Save writes the list as UTF-8 with CR LF ends through WriteWholeFile, and Load takes it back
 * through ReadTextLines, which accepts LF alone as well. The caption functions work on the lists
 * passed to them and touch no THistory.
 */
#include "app/History.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "app/FileWrite.h"
#include "app/TextCodec.h"

void THistory::AddToHistory(const QString& named) {
  if (named.isEmpty()) return;
  // A path given relative to the folder the program started in means nothing elsewhere.
  const QString path = QDir::isAbsolutePath(named) ? named : QFileInfo(named).absoluteFilePath();
  const int found = Entries_.indexOf(path);
  if (found >= 0) {
    Entries_.move(found, 0);
    return;
  }
  // Making room before the prepend keeps the list within kMaxEntries.
  if (Entries_.size() >= kMaxEntries) Entries_.removeAt(kMaxEntries - 1);
  Entries_.prepend(path);
}

void THistory::Remove(int index) {
  if (index >= 0 && index < Entries_.size()) Entries_.removeAt(index);
}

void THistory::Load(const QString& fileName) {
  Entries_ = ReadTextLines(fileName).mid(0, kMaxEntries);
}

void THistory::Save(const QString& fileName) const {
  QByteArray bytes;
  for (const QString& entry : Entries_) bytes += entry.toUtf8() + "\r\n";
  if (const QString error = WriteWholeFile(fileName, bytes); !error.isEmpty())
    throw std::runtime_error(error.toStdString());
}

QStringList ReadTextLines(const QString& fileName) {
  QFile file(fileName);
  QStringList lines;
  if (!file.open(QIODevice::ReadOnly)) return lines;
  const QString text = DecodeSettingsText(file.readAll());
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

QString TemplateCaption(const QString& line) {
  const int slash = line.indexOf(QLatin1Char('\\'));
  return slash < 0 ? QString() : line.left(slash);
}

QStringList RecentFileCaptions(const QStringList& paths) {
  QList<QStringList> parts;
  for (const QString& path : paths)
    parts << QDir::fromNativeSeparators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // The last `count` parts of a path, or the whole path when it has fewer.
  const auto tail = [&parts](int entry, int count) {
    const QStringList& p = parts[entry];
    return p.mid(std::max<qsizetype>(0, p.size() - count)).join(QLatin1Char('/'));
  };
  QStringList captions;
  for (int entry = 0; entry < parts.size(); ++entry) {
    int count = 2;
    // One more folder while another entry would read the same.
    for (bool clash = true; clash && count < parts[entry].size();) {
      // "/a/kfm/kfm.def" and "/b/kfm/kfm.def" clash at two parts and become "a/kfm/kfm.def" and
      // "b/kfm/kfm.def" at three. Entries with identical parts are passed over, as no number of
      // folders could tell them apart.
      clash = false;
      for (int other = 0; other < parts.size() && !clash; ++other)
        clash = other != entry && parts[other] != parts[entry] &&
                tail(other, count) == tail(entry, count);
      if (clash) ++count;
    }
    captions << tail(entry, count);
  }
  return captions;
}
