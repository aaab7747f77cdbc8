#pragma once
// Helpers for driving real windows in widget tests.
#include <gtest/gtest.h>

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
#include <memory>
#include <source_location>
#include <vector>

namespace mvtest {

namespace detail {

// One wait for a modal dialog, remembered until its dialog shows, its wait runs out or
// its test ends, whichever comes first.
struct ModalWait {
  QTimer* timer = new QTimer;
  QElapsedTimer clock;
  std::source_location where;
  QString over;  // the dialog it must not be, when the wait is for one opened over it
};

inline std::vector<std::shared_ptr<ModalWait>>& ModalWaits() {
  static std::vector<std::shared_ptr<ModalWait>> waits;
  return waits;
}

inline void Fail(const ModalWait& wait, const char* why) {
  ADD_FAILURE_AT(wait.where.file_name(), static_cast<int>(wait.where.line()))
      << "expected a modal dialog" << (wait.over.isEmpty() ? "" : " over ")
      << wait.over.toStdString() << ", but " << why;
}

// A test whose dialog never came fails at its end, and its wait is dropped there so it
// never answers the next test's dialogs. Listeners added later hear of a test's end
// first, so the failure is in before the result is printed.
struct ModalWaitsAtTestEnd : ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    std::vector<std::shared_ptr<ModalWait>> left;
    left.swap(ModalWaits());
    for (const auto& wait : left) {
      delete wait->timer;
      if (!test.result()->Skipped() && !test.result()->HasFatalFailure())
        Fail(*wait, "none opened before the test ended");
    }
  }
};

inline void WatchTestEnds() {
  static const bool added = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalWaitsAtTestEnd);
    return true;
  }();
  (void)added;
}

}  // namespace detail

// Runs `act` on the next modal dialog that opens (checked every few milliseconds for up to
// ten seconds), so a test can answer a question that a command asks. No dialog within the
// wait, or none before the test ends, fails the test at the line that asked for it. A
// dialog that `act` leaves open (say, after a failed assertion) is rejected a little later,
// so a broken test fails instead of hanging.
inline void WhenModal(std::function<void(QWidget*)> act, QWidget* notThis = nullptr,
                      std::source_location where = std::source_location::current()) {
  detail::WatchTestEnds();
  auto wait = std::make_shared<detail::ModalWait>();
  wait->where = where;
  if (notThis)
    wait->over = QStringLiteral("\"%1\" (%2)").arg(notThis->windowTitle(), notThis->objectName());
  detail::ModalWaits().push_back(wait);
  wait->clock.start();
  QObject::connect(wait->timer, &QTimer::timeout, [wait, act, notThis] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool shown = modal && modal != notThis;
    if (!shown && wait->clock.elapsed() < 10000) return;
    std::erase(detail::ModalWaits(), wait);
    wait->timer->stop();
    wait->timer->deleteLater();
    if (!shown) {
      detail::Fail(*wait, "none opened within ten seconds");
      return;
    }
    QPointer<QWidget> guard(modal);
    act(modal);
    QTimer::singleShot(3000, [guard] {
      if (auto* dialog = qobject_cast<QDialog*>(guard.data()); dialog && dialog->isVisible())
        dialog->reject();
    });
  });
  wait->timer->start(10);
}

// Runs `act` on every modal dialog that opens while it lives, for a command that asks as
// many questions as it finds work; the test counts what was asked. Unlike WhenModal it
// expects none. A dialog that `act` leaves open is rejected a little later.
class EveryModal {
 public:
  explicit EveryModal(std::function<void(QWidget*)> act) {
    QObject::connect(&timer_, &QTimer::timeout, [this, act] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == answered_) return;
      answered_ = modal;
      act(modal);
      // The same dialog may be shown again at once; it is a new question then.
      if (answered_ && !answered_->isVisible()) answered_ = nullptr;
      QTimer::singleShot(3000, [guard = QPointer<QWidget>(modal)] {
        if (auto* dialog = qobject_cast<QDialog*>(guard.data()); dialog && dialog->isVisible())
          dialog->reject();
      });
    });
    timer_.start(10);
  }

 private:
  QTimer timer_;
  QPointer<QWidget> answered_;
};

// What the mouse sends for a double click at `at` (a point of the view's viewport).
inline void DoubleClick(QWidget* viewport, QPoint at) {
  const QPointF global = viewport->mapToGlobal(QPointF(at));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }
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
