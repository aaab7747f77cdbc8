// Patchrunner: the updater program beside mv32. Takes no command line.
#include <QApplication>

#include "app/Platform.h"
#include "updater/ui/UpdateForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvane Patchrunner"));
  TUpdateForm form(ProgramDir());
  form.show();
  return QApplication::exec();
}
