#pragma once
// Helpers for driving real windows in widget tests.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace mvtest {

// Runs `act` on the next modal dialog that opens (checked every few milliseconds for up to
// ten seconds), so a test can answer a question that a command asks.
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
    if (modal && modal != notThis) act(modal);
  });
  timer->start(10);
}

}  // namespace mvtest
