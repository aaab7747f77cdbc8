#pragma once
// A 5 MB Shift-JIS script for the benchmarks: the corpus kfm.cns (mostly ASCII, with Japanese
// comments) repeated; empty when the corpus is absent.
#include <QByteArray>
#include <QFile>
#include <QString>

inline const QByteArray& ShiftJisScript5MB() {
  static const QByteArray bytes = [] {
    QFile file(QStringLiteral(MV_CORPUS "/kfm/kfm.cns"));
    QByteArray one = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (one.isEmpty()) return QByteArray();
    QByteArray all;
    while (all.size() < 5 * 1024 * 1024) all += one;
    return all;
  }();
  return bytes;
}
