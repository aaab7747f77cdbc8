#pragma once
// A main window over a fresh program folder, as the page tests use it.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "app/ui/MainForm.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace mvtest {

struct MainWindowTest : ::testing::Test {
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> form;

  // Puts the English language file into the program folder and starts the window there,
  // as the program does on its first show.
  void StartWindow() {
    AddEnglish(dir.path());
    form = std::make_unique<TMainForm>(dir.path(), QStringList{});
    form->Start();
  }
  // The window's page (or panel, or dialog) of type T.
  template <class T>
  T* Page() const {
    return form->findChild<T*>();
  }
  template <class T>
  T* Find(const char* name) const {
    return Require(form->findChild<T*>(QString::fromLatin1(name)), name);
  }
};

}  // namespace mvtest
