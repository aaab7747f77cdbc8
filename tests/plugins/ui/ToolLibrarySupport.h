#pragma once
// A tool library from the program folder's Tools/, loaded and asked as the program asks it.
#include <gtest/gtest.h>

#include <QLibrary>
#include <QString>

#include "plugins/common/HostLink.h"

namespace mvtest {

struct TToolLibrary {
  QLibrary Library;
  TGetPluginType Type = nullptr;
  TGetPluginName Name = nullptr;
  TPluginExec Exec = nullptr;

  explicit TToolLibrary(const char* file)
      : Library(QStringLiteral(MV_BIN_DIR "/Tools/") + QString::fromLatin1(file)) {}
  ~TToolLibrary() { Library.unload(); }
  TToolLibrary(const TToolLibrary&) = delete;
  TToolLibrary& operator=(const TToolLibrary&) = delete;

  // Loads the library and finds its three exports; the failure otherwise.
  ::testing::AssertionResult Load() {
    if (!Library.load())
      return ::testing::AssertionFailure() << Library.errorString().toStdString();
    Type = reinterpret_cast<TGetPluginType>(Library.resolve("GetPluginType"));
    Name = reinterpret_cast<TGetPluginName>(Library.resolve("GetPluginName"));
    Exec = reinterpret_cast<TPluginExec>(Library.resolve("PluginExec"));
    if (!Type || !Name || !Exec) return ::testing::AssertionFailure() << "an export is missing";
    return ::testing::AssertionSuccess();
  }
};

}  // namespace mvtest
