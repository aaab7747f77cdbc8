#include "app/FileRead.h"

#include <QFile>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr qsizetype kLargePage = qsizetype(2) << 20;
// Below this a file is read the ordinary way: the few page faults cost less than the
// large page's unused tail.
constexpr qsizetype kLargeFile = qsizetype(4) << 20;

QString ReadError(const QString& path, const QFile& file) {
  const QString reason = file.error() != QFileDevice::NoError
                             ? file.errorString()
                             : QStringLiteral("the file became shorter while it was read");
  return QStringLiteral("Cannot read \"%1\": %2").arg(path, reason);
}

// Reads `size` bytes into `to`, however many calls the system needs.
bool ReadInto(QFile& file, char* to, qsizetype size) {
  while (size > 0) {
    const qint64 got = file.read(to, size);
    if (got <= 0) return false;
    to += got;
    size -= got;
  }
  return true;
}

}  // namespace

QByteArray SharedSlice(const QByteArray& whole, qsizetype position, qsizetype length) {
  Q_ASSERT(position >= 0 && length >= 0 && position + length <= whole.size());
  if (length == 0) return QByteArray();
  QByteArray::DataPointer part = const_cast<QByteArray&>(whole).data_ptr();  // one more owner
  if (!part.d_ptr()) return whole.mid(position, length);  // raw bytes have no owner to share
  part.setBegin(part.data() + position);
  part.size = length;
  return QByteArray(std::move(part));
}

QByteArray ReadWholeFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = ReadError(path, file);
    return QByteArray();
  }
  const qint64 size = file.size();
  if (size < kLargeFile || file.isSequential()) {
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
      if (error) *error = ReadError(path, file);
      return QByteArray();
    }
    return bytes;
  }
  // Room for the file to start on a large-page boundary and end within its last large page;
  // the untouched head is never backed by memory.
  QByteArray buffer(size + 2 * kLargePage, Qt::Uninitialized);
  const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
  const std::uintptr_t aligned = (start + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
  char* const to = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(to, (size + kLargePage - 1) & ~(kLargePage - 1), MADV_HUGEPAGE);
#endif
  if (!ReadInto(file, to, size)) {
    if (error) *error = ReadError(path, file);
    return QByteArray();
  }
  to[size] = '\0';  // the bytes end like any array's: text readers may rely on it
  return SharedSlice(buffer, to - buffer.constData(), size);
}
