#pragma once
// Helpers for driving real windows in widget tests.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace mvtest {

// Runs `act` on the next modal dialog that opens (checked every few milliseconds for up to
// ten seconds), so a test can answer a question that a command asks. A dialog that `act`
// leaves open (say, after a failed assertion) is rejected a little later, so a broken test
// fails instead of hanging.
inline void WhenModal(std::function<void(QWidget*)> act, QWidget* notThis = nullptr) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act, notThis] {
    QWidget* modal = QApplication::activeModalWidget();
    if ((!modal || modal == notThis) && clock->elapsed() < 10000) return;
    timer->stop();
    timer->deleteLater();
    delete clock;
    if (!modal || modal == notThis) return;
    QPointer<QWidget> guard(modal);
    act(modal);
    QTimer::singleShot(3000, [guard] {
      if (auto* dialog = qobject_cast<QDialog*>(guard.data()); dialog && dialog->isVisible())
        dialog->reject();
    });
  });
  timer->start(10);
}

// Presses the left button at `from`, moves to `to` and releases, as a drag would.
inline void Drag(QWidget* widget, QPoint from, QPoint to) {
  auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Makes `folder` a program folder with the English language file, the least a main
// window needs to start.
inline void AddEnglish(const QString& folder) {
  QDir(folder).mkpath(QStringLiteral("Languages"));
  QFile::copy(QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl"),
              folder + QStringLiteral("/Languages/English-USA.mvl"));
}

}  // namespace mvtest
