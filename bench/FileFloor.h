#pragma once
// Reading a file as fast as the system can: the floor a file reader is measured against.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

// A file of the bytes in the temporary folder, removed when the benchmark ends. Empty when it
// cannot be written.
class TBenchFile {
 public:
  TBenchFile(const QByteArray& bytes, const QString& suffix)
      : Path_(QDir::temp().filePath(
            QStringLiteral("mv-bench-%1-%2").arg(QCoreApplication::applicationPid()).arg(suffix))),
        Size_(bytes.size()) {
    QFile file(Path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) Path_.clear();
  }
  ~TBenchFile() {
    if (!Path_.isEmpty()) QFile::remove(Path_);
  }
  const QString& Path() const { return Path_; }

  // The floor: the file's bytes read into memory that is already there, as cat reads them.
  void TimeRead(benchmark::State& state) const {
    QByteArray buffer(Size_, '\0');
    for (auto _ : state) {
      QFile file(Path_);
      if (!file.open(QIODevice::ReadOnly) ||
          file.read(buffer.data(), buffer.size()) != buffer.size())
        return state.SkipWithError("cannot read the temporary file");
      benchmark::DoNotOptimize(buffer.constData());
    }
    state.counters["MB"] = Size_ / 1048576.0;
  }

 private:
  QString Path_;
  qsizetype Size_;
};
