#pragma once
// Huewright's window: the character picture and palette on the left, a second picture and
// palette on the right, the buttons between and beside them. Every button runs one operation of
// THueSession and then shows the session again; the widgets hold no colours of their own.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

#include "plugins/huewright/HueSession.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QToolButton;
class QTreeWidget;
class TPaleta;
class TZoomedPicture;
enum class THueIcon;

class THuewrightForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxZoom = 3;

  explicit THuewrightForm(QWidget* owner = nullptr);

  // Replaces the form's own texts by those of `languageFile` (nothing when it is empty) and
  // takes its font; a font name from the host wins over the file's.
  void ApplyLanguage(const QString& languageFile, const QString& hostFont);
  // Shows the sprite the program had selected (an empty picture: none) with its palette.
  void Start(const QImage& sprite);

  THueSession& Session() { return Session_; }

  // The buttons' operations, callable without a click.
  void OpenCharImage(const QString& path);
  void OpenImage(const QString& path);
  void OpenAct(const QString& path);
  void SaveAct(const QString& path);
  void SaveImage(const QString& path);
  void AddInsertFiles(const QStringList& paths);
  QStringList InsertFiles() const;
  void InsertInto(const QString& chosenFile);

  // Shows the session: both pictures at their zooms, both grids, the slider labels.
  void ShowSession();

 private:
  QToolButton* ToolButton(const char* name, THueIcon icon, const char* hintKey,
                          const QString& hint);
  QPushButton* TextButton(const char* name, const char* captionKey, const QString& caption);
  void Remember(QWidget* widget, const char* key, bool hint);

  // Asks with a file dialog; empty when cancelled.
  QString AskOpen(const QString& filter);
  QStringList AskOpenMany(const QString& filter);
  QString AskSave(const QString& filter, const QString& suffix);
  bool AskColor(QRgb initial, QRgb& chosen);
  void ShowError(const QString& detail);

  void DefineColorClick();
  void GradientClick();
  void SelectColorsClick();
  void ZoomChar(int step);
  void ZoomImage(int step);
  void PickOnChar(QPoint at, Qt::MouseButton button, bool dragging);
  void PickOnImage(QPoint at, Qt::MouseButton button, bool dragging);
  void OffsetsMoved();
  void InsertAllClick();

  struct TText {
    QWidget* widget;
    const char* key;
    bool hint;  // the key names the hint; otherwise the caption
  };
  std::vector<TText> Texts_;
  QString LastFolder_;

  THueSession Session_;
  TZoomedPicture* CharImage_;
  TZoomedPicture* ImageImage_;
  TPaleta* CharPal_;
  TPaleta* ImgPal_;
  QLabel* CharLabel_;
  QLabel* ImageLabel_;
  QToolButton* CZoomAdd_;
  QToolButton* CZoomSub_;
  QToolButton* IZoomAdd_;
  QToolButton* IZoomSub_;
  QToolButton* SaveImage_;
  QToolButton* PegaCor_;
  QToolButton* SelColors_;
  QPushButton* Otimize_;
  QPushButton* GrayScale_;
  QComboBox* EfeitoList_;
  QGroupBox* HueBox_;
  QCheckBox* HueEff_;
  QSlider* TrackBarHue_;
  QSlider* Offset_[3];
  QLabel* OffsetLabel_[3];
  QGroupBox* InsertBox_;
  QTreeWidget* InsertList_;
  QCheckBox* UseName_;
  QPushButton* InsertAll_;
  QProgressBar* Progress_;
};
