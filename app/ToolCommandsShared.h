#pragma once
// Small pieces the tool command handler's files share: reading numbers and lines of the
// exchange text.
#include <QByteArray>
#include <QList>
#include <limits>
#include <optional>

#include "app/Helpers.h"

namespace toolexchange {

// Nothing a tool has reason to send comes near this; a larger file is not read at all.
inline constexpr qint64 kMaxExchangeText = 256ll * 1024 * 1024;

// A one-line value: what comes before its first line break.
inline QByteArray FirstLine(const QByteArray& text) {
  const QList<QByteArray> lines = SplitLines(text);
  return lines.isEmpty() ? QByteArray() : lines.first();
}

inline QByteArray Number(qint64 value) {
  return QByteArray::number(value);
}

inline std::optional<qint32> ToInt32(const QByteArray& text) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  if (!ok || value < std::numeric_limits<qint32>::min() ||
      value > std::numeric_limits<qint32>::max())
    return std::nullopt;
  return static_cast<qint32>(value);
}

}  // namespace toolexchange
