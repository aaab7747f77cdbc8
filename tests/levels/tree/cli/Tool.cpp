#include <QApplication>
#include <QCoreApplication>
