/*
 * Reads and writes whole files for tests, finds the optional corpus folder and computes a test
 * palette.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mvtest {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  // An empty file gives the same result as an unreadable one.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // A failed assertion returns from this function only, so the caller runs on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QString CorpusDir() {
  const QString dir = QStringLiteral(MV_CORPUS);
  return QDir(dir).exists() ? dir : QString();
}

QByteArray RampPalette() {
  QByteArray p(768, '\0');
  for (int i = 0; i < 256; ++i) {
    // Entry 1 becomes (1, 254, 0x5B).
    p[i * 3] = static_cast<char>(i);
    p[i * 3 + 1] = static_cast<char>(255 - i);
    p[i * 3 + 2] = static_cast<char>(i ^ 0x5A);
  }
  return p;
}

}  // namespace mvtest
