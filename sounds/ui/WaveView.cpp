/*
 * Draws a sound's wave with a time ruler and lets the user zoom and scroll along it. The view
 * holds the samples, the zoom and the first shown frame; the canvas keeps no copy and asks the
 * view for them at every paint. Buttons, wheel and scroll bar end in SetZoom or ScrollTo, which
 * bound the values, bring the controls in line and ask for a repaint. Frames per pixel follow from
 * the canvas width and the zoom, so they are worked out when needed.
 */
#include "sounds/ui/WaveView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/ui/LangBinding.h"

namespace {

const QColor kBackground(0x1E, 0x24, 0x2C);
const QColor kRulerBack(0x2A, 0x31, 0x3B);
const QColor kRulerText(0xC8, 0xD0, 0xD8);
const QColor kWave(0x3A, 0xC8, 0x8C);
const QColor kCentre(0x2C, 0x76, 0x5C);

// At the deepest zoom a frame is this many pixels wide.
constexpr double kPixelsPerFrameAtMost = 32.0;
// Ruler labels stand at least this far apart.
constexpr int kLabelSpacing = 80;

// The tick step of the ruler in seconds: 1, 2 or 5 times a power of ten, the smallest that
// keeps labels `kLabelSpacing` pixels apart.
double TickStep(double pixelsPerSecond) {
  // The floor on the scale keeps the division finite. At 100 pixels per second a label needs 0.8
  // s, so the search starts at a power of 0.1, finds 0.1, 0.2 and 0.5 too small and returns 1 s.
  const double wanted = kLabelSpacing / std::max(pixelsPerSecond, 1e-9);
  double power = std::pow(10.0, std::floor(std::log10(wanted)));
  for (;;) {
    for (const double factor : {1.0, 2.0, 5.0})
      if (factor * power >= wanted) return factor * power;
    power *= 10.0;
  }
}

}  // namespace

// The wave and its time ruler, drawn from the view's zoom and first frame.
class TWaveCanvas : public QWidget {
 public:
  explicit TWaveCanvas(TWaveView* view) : View_(view) {
    setObjectName(QStringLiteral("WaveCanvas"));
    setMinimumSize(120, 80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int ruler = TWaveView::kRulerHeight;
    p.fillRect(rect(), kBackground);
    p.fillRect(0, 0, width(), ruler, kRulerBack);
    const int top = ruler + 4;
    const int height = std::max(this->height() - top - 4, 2);
    const int middle = top + height / 2;
    p.setPen(kCentre);
    p.drawLine(0, middle, width(), middle);
    // Without frames perPixel would be 0 and the ruler would divide by it.
    if (View_->Frames() == 0) return;

    const double perPixel = View_->FramesPerPixel();
    // Turns a sample level into a row, positive values up: 1 lands on top, -1 on top + height - 1,
    // and levels beyond that range are clamped to the edges.
    auto row = [top, height](float v) {
      return top +
             static_cast<int>(std::lround((1.0 - std::clamp(v, -1.f, 1.f)) * 0.5 * (height - 1)));
    };
    const std::vector<TWaveColumn> columns =
        WaveColumns(View_->Samples_, View_->FirstFrame(), perPixel, width());
    p.setPen(kWave);
    for (int x = 0; x < width(); ++x) {
      const double frame = View_->FirstFrame() + x * perPixel;
      if (frame >= View_->Frames()) break;
      p.drawLine(x, row(columns[x].High), x, row(columns[x].Low));
    }

    // The time ruler, in seconds from the sound's start.
    const double rate = View_->SampleRate();
    const double pixelsPerSecond = rate / perPixel;
    const double step = TickStep(pixelsPerSecond);
    // A step of 0.2 s gives one decimal, 5 s none. The small addend keeps a logarithm that lands
    // just under a whole number from adding a decimal.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    const double firstSecond = View_->FirstFrame() / rate;
    const double endSecond = View_->EndFrame() / rate;
    p.setPen(kRulerText);
    QFont font = p.font();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
    p.setFont(font);
    // Starts at the first multiple of the step inside the view. The tolerance keeps a tick at the
    // very end that repeated addition has pushed slightly past it.
    for (double t = std::ceil(firstSecond / step) * step; t <= endSecond + step * 1e-6; t += step) {
      const int x = static_cast<int>(std::lround((t - firstSecond) * pixelsPerSecond));
      p.drawLine(x, ruler - 6, x, ruler - 1);
      for (int minor = 1; minor < 5; ++minor) {
        const int mx = x + static_cast<int>(std::lround(minor * step / 5 * pixelsPerSecond));
        p.drawLine(mx, ruler - 3, mx, ruler - 1);
      }
      // A label that would be cut at the right edge is left out; its tick stays.
      const QString label = QString::number(t, 'f', decimals) + QStringLiteral(" s");
      if (x + 3 + p.fontMetrics().horizontalAdvance(label) <= width())
        p.drawText(x + 3, ruler - 7, label);
    }
  }

  void wheelEvent(QWheelEvent* event) override {
    const QPoint delta = event->angleDelta();
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    if (amount == 0) return;
    View_->Wheel(amount, event->modifiers() & Qt::ControlModifier,
                 static_cast<int>(event->position().x()));
    event->accept();
  }

  // The stretch shown depends on the zoom alone, as the width cancels out, but the scroll bar
  // counts in pixels and has to follow the new width.
  void resizeEvent(QResizeEvent*) override { View_->ScrollTo(View_->FirstFrame()); }

 private:
  TWaveView* View_;
};

TWaveView::TWaveView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WaveView"));
  Canvas_ = new TWaveCanvas(this);
  Scroll_ = new QScrollBar(Qt::Horizontal);
  Scroll_->setObjectName(QStringLiteral("WaveScroll"));
  // The bar's value is in pixels of the zoomed wave, hence the factor. Changes made by
  // SyncControls are ignored, or they would round First_ to a whole pixel.
  connect(Scroll_, &QScrollBar::valueChanged, this, [this](int value) {
    if (Syncing_) return;
    ScrollTo(value * FramesPerPixel());
  });
  auto tool = [this](const char* name, const QString& text, const char* hintKey) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    BindHint(button, {QString::fromLatin1(hintKey)});
    return button;
  };
  ZoomOut_ = tool("WaveZoomSub", QStringLiteral("−"), "zZoomSub");
  ZoomIn_ = tool("WaveZoomAdd", QStringLiteral("+"), "zZoomAdd");
  Fit_ = tool("WaveZoomFit", QStringLiteral("↔"), "zZoomFit");
  connect(ZoomOut_, &QToolButton::clicked, this, [this] { ZoomOut(); });
  connect(ZoomIn_, &QToolButton::clicked, this, [this] { ZoomIn(); });
  connect(Fit_, &QToolButton::clicked, this, &TWaveView::ZoomToFit);
  ZoomLabel_ = new QLabel;
  ZoomLabel_->setObjectName(QStringLiteral("WaveZoomLabel"));
  ZoomLabel_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000x")));
  ZoomLabel_->setAlignment(Qt::AlignCenter);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 2, 4, 2);
  bar->addWidget(ZoomOut_);
  bar->addWidget(ZoomLabel_);
  bar->addWidget(ZoomIn_);
  bar->addWidget(Fit_);
  bar->addWidget(Scroll_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Canvas_, 1);
  layout->addLayout(bar);
  SyncControls();
}

// Setting the same bytes again keeps the zoom and scroll position. Bytes that gave no frames are
// read anew.
void TWaveView::SetSound(const QByteArray& wav) {
  if (wav == Wav_ && (wav.isEmpty() || Frames() > 0)) return;
  Wav_ = wav;
  Samples_ = ReadWaveSamples(wav);
  Zoom_ = 1.0;
  First_ = 0.0;
  SyncControls();
  Canvas_->update();
}

int TWaveView::CanvasWidth() const {
  return std::max(Canvas_->width(), 1);
}

double TWaveView::FramesPerPixel() const {
  return static_cast<double>(Frames()) / (CanvasWidth() * Zoom_);
}

double TWaveView::EndFrame() const {
  return std::min(First_ + CanvasWidth() * FramesPerPixel(), static_cast<double>(Frames()));
}

// With 44100 frames on 441 pixels the limit is 3200, where a frame is 32 pixels wide. The lower
// bound of 1 keeps the clamp in SetZoom valid for very short sounds.
double TWaveView::MaxZoom() const {
  return std::max(1.0, static_cast<double>(Frames()) * kPixelsPerFrameAtMost / CanvasWidth());
}

void TWaveView::SetZoom(double zoom, int anchor) {
  if (Frames() == 0) return;
  if (anchor < 0) anchor = CanvasWidth() / 2;
  // Taken before Zoom_ changes, as FramesPerPixel depends on it. With 44100 frames on 441 pixels,
  // zooming from 1 to 2 at x 220 holds frame 22000: the scale drops from 100 to 50 and the view
  // starts at 11000.
  const double atAnchor = First_ + anchor * FramesPerPixel();
  Zoom_ = std::clamp(zoom, 1.0, MaxZoom());
  ScrollTo(atAnchor - anchor * FramesPerPixel());
}

void TWaveView::ZoomIn(int anchor) {
  SetZoom(Zoom_ * 2, anchor);
}

void TWaveView::ZoomOut(int anchor) {
  SetZoom(Zoom_ / 2, anchor);
}

void TWaveView::ZoomToFit() {
  SetZoom(1.0);
}

void TWaveView::ScrollTo(double first) {
  const double shown = CanvasWidth() * FramesPerPixel();
  // The inner maximum keeps rounding at zoom 1 from giving the clamp an upper bound below 0.
  First_ = std::clamp(first, 0.0, std::max(static_cast<double>(Frames()) - shown, 0.0));
  SyncControls();
  Canvas_->update();
}

void TWaveView::SyncControls() {
  // setRange and setValue can emit valueChanged, which would call ScrollTo and come back here.
  Syncing_ = true;
  const int width = CanvasWidth();
  const bool sound = Frames() > 0;
  const int content = sound ? static_cast<int>(std::lround(width * Zoom_)) : width;
  Scroll_->setRange(0, std::max(content - width, 0));
  Scroll_->setPageStep(width);
  Scroll_->setSingleStep(std::max(width / 20, 1));
  Scroll_->setValue(sound ? static_cast<int>(std::lround(First_ / FramesPerPixel())) : 0);
  Scroll_->setEnabled(content > width);
  ZoomIn_->setEnabled(sound && Zoom_ < MaxZoom());
  ZoomOut_->setEnabled(sound && Zoom_ > 1.0);
  Fit_->setEnabled(sound && Zoom_ > 1.0);
  ZoomLabel_->setText(QString::number(Zoom_, 'g', 3) + QLatin1Char('x'));
  Syncing_ = false;
}

void TWaveView::Wheel(int delta, bool zoom, int x) {
  // A wheel notch is 120 units. Zooming doubles per notch, so a delta of 60 multiplies by about
  // 1.41; part notches count for scrolling too.
  const double notches = delta / 120.0;
  if (zoom) {
    SetZoom(Zoom_ * std::pow(2.0, notches), x);
    return;
  }
  // A notch moves a tenth of the view, wheel down (or right) going later in the sound.
  ScrollTo(First_ - notches * CanvasWidth() / 10.0 * FramesPerPixel());
}
