#pragma once
// The "SND" side page: the open sound archive one sound at a time, its numbers and format,
// playback, the sound commands, export/build through a definition text, and converting
// every sound with the sox program.
#include <QPointer>
#include <memory>
#include <optional>
#include <utility>

#include "app/ui/SidePage.h"
#include "sounds/SoundConvert.h"
#include "sounds/ui/WaveView.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QSoundEffect;
class QToolButton;
class TShell;
class TSND;
struct TDocChange;

class TSoundPage : public TSidePage {
  Q_OBJECT
 public:
  explicit TSoundPage(TShell* shell);
  ~TSoundPage() override;

  bool CommitPendingEdits() override;
  void Activated() override;
  // Adds the page's commands to the Sounds menu.
  void FillMenu(QMenu* menu);
  // The current sound's wave, which the main window shows in its work area with this page.
  TWaveView* WaveView() const { return WaveView_; }

  // Document flows.
  void NewClick();
  void OpenClick();
  bool OpenFile(const QString& path);
  bool SaveClick();
  bool SaveAsClick();

  int Position() const;
  // Shows the sound at `index` (nothing shown when there is none).
  void SelectSound(int index);
  // Stores the typed group and sample numbers into the sound they were shown for; false
  // (after telling the user) when one is not a whole number.
  bool CommitNumbers();
  QString InfoText() const;
  bool HasSoundWithData() const;

  // Sound commands; the ...Click forms ask for files, the others take them.
  void AddSoundsClick();
  // The group and first number of sounds added from `count` files, asked in a small dialog
  // that proposes the next free numbers of the current sound's group and names the chosen
  // numbers some sound already has; nothing when cancelled, or when numbers in use were not
  // confirmed.
  std::optional<std::pair<quint32, quint32>> AskAddNumbers(int count);
  // Adds the files as sounds after the current one, numbered from group,first on; without
  // numbers, from the next free number of the current sound's group.
  int AddSoundFiles(const QStringList& paths);
  int AddSoundFiles(const QStringList& paths, quint32 group, quint32 first);
  void ReplaceClick();
  bool ReplaceWith(const QString& path);
  void SaveSoundClick();
  void DuplicateClick();
  void DeleteClick();
  void FindClick();
  void FindSound(quint32 group, quint32 sample);
  void SaveAllClick();
  void ExportClick();
  bool ExportTo(const QString& definitionPath);
  void BuildClick();
  bool BuildFrom(const QString& definitionPath);

  // Playback through the system's sound output; silent where there is none.
  void PlayClick(bool looped);
  void StopClick();

  // Conversion of every sound.
  TConvertSettings ConvertSettings() const;
  void ConvertClick();
  void ConvertWith(const TConvertSettings& settings);

 private:
  TSND& Snd();
  // The group of the shown sound, 0 in an empty archive: where added sounds go.
  quint32 CurrentGroup();
  const TSND& Snd() const;
  // The file types of the sound definition text in the export and build dialogs.
  QString DefinitionTextFilter() const;
  void ShowError(const std::exception& e);
  // Announces a list edit, with `select` (clamped) the sound to show.
  void ListChanged(int select);
  struct TSaveSteps SaveSteps();
  void DocumentChanged(const TDocChange& change);
  // Shows the document's current sound (nothing when there is none).
  void ShowSound();
  // Keeps the information label as tall as a full description, so that what lies below it
  // stays in place whatever the sound shows.
  void KeepInfoHeight();
  // Enables each command that has what it needs: a sound, the sound's data, two sounds.
  void EnableCommands();

  TShell* Shell_;
  QScrollBar* SelSom_;
  QLabel* SndPosLabel_;
  QLineEdit* SndGrupo_;
  QLineEdit* SndSom_;
  QLabel* SoundInfo_;
  QComboBox* SamRes_;
  QComboBox* SamBits_;
  QComboBox* SamCanais_;
  QDoubleSpinBox* SamVol_;
  QCheckBox* SamNorm_;
  QPointer<TWaveView> WaveView_;
  QMenu* Menu_ = nullptr;
  QString InfoHeightFormat_;
  // The sound the number boxes show, or -1.
  int FieldsSound_ = -1;
  bool Showing_ = false;
  bool Committing_ = false;
  QSoundEffect* Player_ = nullptr;
  int PlayCount_ = 0;
};
