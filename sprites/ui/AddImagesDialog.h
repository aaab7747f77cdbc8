#pragma once
// The add-images dialog of the sprite page: browse a folder, pick any number of PCX, BMP or
// PNG files, and choose the numbers, comment, palette, crop and axis the new sprites get.
// The dialog only asks; AddImageFiles (SprImage.h) does the adding.
#include <QDialog>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

#include "sprites/SprImage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QSpinBox;
class QTreeView;
class TzLang;

struct TAddImagesChoice {
  // Full paths, in the order the file list shows them.
  QStringList files;
  TAddOptions options;
  // The folder browsed last, to be offered again next time.
  QString folder;
};

class TAddImagesForm : public QDialog {
  Q_OBJECT
 public:
  // Starts in `startFolder` (the home folder when it does not exist); the custom axis is
  // preset from `currentAxis`. `addEnd` is handed through to the options. With the
  // `archive` the sprites go to, the image box proposes the chosen group's next free
  // number, and OK asks before taking numbers the group already uses.
  TAddImagesForm(QWidget* parent, const QString& languageFile, const QString& startFolder,
                 QPoint currentAxis, bool addEnd, const TSFF* archive = nullptr);

  // The selected image files of the list, in list order.
  QStringList SelectedFiles() const;
  TAddOptions Options() const;
  const QString& Folder() const { return Folder_; }

  // Stays open while no image file is selected, and when the user does not want to add
  // sprites under numbers already in use.
  void accept() override;

 protected:
  // A click on the preview picks the transparent colour of pictures without a palette.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowFolder(const QString& path);
  void FillFileList();
  void ShowPreview(QListWidgetItem* item);
  void StartValChange(int start);
  void FileListDblClick(QListWidgetItem* item);
  void SetAxisCaptions(const TzLang& lang);
  void SelectStartFolder(const QString& path);
  void ProposeStart();
  // The colour the picture shown in the preview would lose as its background.
  QRgb BackgroundOf(const QImage& picture) const;

  bool AddEnd_;
  const TSFF* Archive_;
  QString LanguageFile_;
  // The previewed picture when it has no palette (the background controls apply to it),
  // and where its pixels sit in the preview.
  QImage PreviewPicture_;
  QRectF PreviewArea_;
  QRgb Picked_ = 0;
  class QGroupBox* BackBox_;
  QRadioButton* BackCorners_;
  QRadioButton* BackPicked_;
  QLabel* BackSwatch_;
  QLabel* BackInside_;
  QString Folder_;
  QFileSystemModel* Folders_;
  QTreeView* FolderTree_;
  QLabel* FolderPath_;
  QListWidget* FileList_;
  QComboBox* FileType_;
  QLabel* Preview_;
  QSpinBox* Group_;
  QSpinBox* StartVal_;
  QRadioButton* Step1_;
  QRadioButton* Step10_;
  QLineEdit* ImgName_;
  QCheckBox* Shared_;
  QCheckBox* Crop_;
  QButtonGroup* Axis_;
  QSpinBox* X_;
  QSpinBox* Y_;
};

// Shows the dialog; nothing on Cancel.
std::optional<TAddImagesChoice> AskAddImages(QWidget* parent, const QString& languageFile,
                                             const QString& startFolder, QPoint currentAxis,
                                             bool addEnd, const TSFF* archive = nullptr);
