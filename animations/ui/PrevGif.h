#pragma once
// The animated-GIF preview: plays the action's GIF at the chosen speed and saves exactly
// the file it plays.
#include <QByteArray>
#include <QDialog>
#include <QString>

#include "animations/AnimatedGif.h"

class QBuffer;
class QLabel;
class QMovie;
class QSlider;
class TSFF;

class TPrevGIF : public QDialog {
  Q_OBJECT
 public:
  // Captions and the overwrite question come from `languageFile`; the file dialog starts
  // at `suggestedPath`.
  TPrevGIF(QWidget* parent, const QString& languageFile, TGifAnimation animation,
           const QString& suggestedPath);

  // The file the preview is playing.
  const QByteArray& Playing() const { return Bytes_; }
  QMovie* Movie() const { return Movie_; }

 private:
  // Encodes the animation at the track bar's speed and plays it from the start.
  void tVelChange();
  void SaveButClick();

  QString LanguageFile_;
  TGifAnimation Animation_;
  QString SuggestedPath_;
  QByteArray Bytes_;
  QBuffer* Buffer_ = nullptr;
  QMovie* Movie_ = nullptr;
  QLabel* GIFAnim_;
  QSlider* tVel_;
};

// Builds the action's GIF and opens the preview. An action with fewer than two frames
// gives no GIF: nothing opens (false). A GIF that cannot be written is reported in an
// error box.
bool ShowGifPreview(QWidget* parent, const QString& languageFile, const TAIRAction& action,
                    const TSFF& sff, const QByteArray& currentPalette,
                    const QString& suggestedPath = QString());
