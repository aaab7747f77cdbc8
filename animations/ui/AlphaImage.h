#pragma once
// The transparency preview of the animation page: the shown sprite over a background,
// blended as the engine blends frames marked "A", "A1", "S" or "AS<source>D<destination>".
// It ends with "insert in the current frame", "insert in every frame" or Cancel.
#include <QDialog>
#include <QImage>
#include <QString>
#include <optional>

#include "sprites/Transparency.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

struct TTransparencyChoice {
  QString text;    // "A", "A1", "S" or "AS<source>D<destination>"
  bool allFrames;  // every frame of the action, not only the current one
};

class TAlphaImage : public QDialog {
  Q_OBJECT
 public:
  TAlphaImage(QWidget* parent, const QString& languageFile, const QImage& sprite);

  TBlendMode Mode() const;
  // Draws the preview again (also on every change while "apply automatically" is on).
  void Render();
  const QImage& Preview() const { return Preview_; }
  // A background picture from a file; false when it cannot be read.
  bool LoadBackground(const QString& path);
  void ClearBackground();
  bool AllFrames() const { return AllFrames_; }
  TTransparencyChoice Choice() const;

 private:
  QImage Sprite_;
  QImage Background_;  // as loaded or built in; null for plain grey
  QImage Preview_;
  QLabel* View_ = nullptr;
  QRadioButton* Modes_[4] = {};
  QSpinBox* Source_ = nullptr;
  QSpinBox* Destination_ = nullptr;
  QSpinBox* Zoom_ = nullptr;
  QCheckBox* Center_ = nullptr;
  QCheckBox* AutoApply_ = nullptr;
  bool AllFrames_ = false;
};

// The built-in background: an evening sky over a tiled floor, drawn here.
QImage BuiltInBackground();

std::optional<TTransparencyChoice> AskTransparency(QWidget* parent, const QString& languageFile,
                                                   const QImage& sprite);
