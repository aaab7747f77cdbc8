#pragma once
// A progress window for long loops: shown after a moment, busy cursor meanwhile, and the
// loop stays responsive. With a cancel caption the user may stop the loop.
#include <QApplication>
#include <QProgressDialog>

class TProgressWindow {
 public:
  TProgressWindow(QWidget* parent, int total, const QString& cancelCaption = QString())
      : Dialog_(QString(), cancelCaption, 0, total, parent) {
    Dialog_.setWindowModality(Qt::WindowModal);
    Dialog_.setMinimumDuration(300);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TProgressWindow() { QApplication::restoreOverrideCursor(); }
  TProgressWindow(const TProgressWindow&) = delete;
  TProgressWindow& operator=(const TProgressWindow&) = delete;

  void SetLabel(const QString& text) { Dialog_.setLabelText(text); }
  // Shows how far the loop got; false once the user has asked to stop.
  bool Step(int done, int total) {
    Dialog_.setMaximum(total);
    Dialog_.setValue(done);
    return !Dialog_.wasCanceled();
  }
  int Total() const { return Dialog_.maximum(); }
  auto Callback() {
    return [this](int done, int total) { Step(done, total); };
  }

 private:
  QProgressDialog Dialog_;
};
