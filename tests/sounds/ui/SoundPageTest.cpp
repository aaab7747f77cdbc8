/*
 * Drives the sound page inside a real main window and checks that widgets, the archive in memory
 * and the saved files agree. Most tests write a small three-sound archive, open it by name as a
 * user would, then act through named widgets or the page's own methods. The results are read back
 * from the live archive, the labels or a file loaded again. Actions that open a dialog block until
 * it closes, so the handler that answers it is set up with WhenModal before the action starts.
 */
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

#include "app/Lang.h"
#include "app/ui/DesignArea.h"
#include "app/ui/MainForm.h"
#include "sounds/Snd.h"
#include "sounds/SoundConvert.h"
#include "sounds/SoundOps.h"
#include "sounds/ui/SoundPage.h"
#include "sounds/ui/WaveView.h"
#include "sprites/ui/OrganizerPage.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"
#include "support/WaveFixture.h"

namespace {

using mvtest::Wave;

// Starts a new window for each test and gives short access to the page and its archive. Widgets
// are looked up by object name, so renaming one in the form breaks the tests that use it.
struct SoundPageTest : mvtest::MainWindowTest {
  void SetUp() override { StartWindow(); }
  TSoundPage* Page() const { return MainWindowTest::Page<TSoundPage>(); }
  // This is the window's own archive, not a copy: writing to it changes what the page works on.
  // Tests that need the earlier state copy it into a TSND first.
  TSND& Snd() const { return form->Ws().Sounds.Snd; }
  QString Label() const { return Find<QLabel>("SndPosLabel")->text(); }
  // The label as a reader of our own would fill it, from the format in the language file.
  QString ExpectedInfo(const QByteArray& wav) const {
    // Stands only for sounds that have data. Without data the page shows an empty text, not the
    // dashes returned here, so that case is checked separately.
    TWaveInfo info;
    if (!PeekWave(wav, &info)) return QStringLiteral("---");
    return form->Msg()
        .SoundInfoFormat()
        .arg(info.channels == 1 ? "Mono" : "Stereo")
        .arg(info.sampleRate)
        .arg(info.bitsPerSample)
        .arg(QString::number(info.seconds, 'f', 2));
  }
  // Three sounds: mono 8-bit, stereo 16-bit, and one without data.
  QString WriteFixture() {
    // The three sounds are 1,0 with two seconds, 5,2 with one second (44100 * 4 bytes) and 9,9.
    // Later tests rely on these numbers and on the empty sound being last.
    TSND snd;
    snd.Sounds.resize(3);
    snd.Sounds[0] = {0, 0, 1, 0, Wave(1, 11025, 8, 11025 * 2)};
    snd.Sounds[1] = {0, 0, 5, 2, Wave(2, 44100, 16, 44100 * 4)};
    snd.Sounds[2] = {0, 0, 9, 9, {}};
    const QString path = dir.filePath("fixture.snd");
    snd.SaveToFile(path);
    return path;
  }
  // setText() does not emit editingFinished, so the signal is sent by hand to act like a user
  // leaving the box. Setting the text alone leaves the value pending, which the test of typed
  // numbers uses as well.
  void Type(const char* box, const QString& text) {
    Find<QLineEdit>(box)->setText(text);
    emit Find<QLineEdit>(box)->editingFinished();
  }
};

TEST_F(SoundPageTest, StepsThroughTheCorpusSoundsWithTheirInformation) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  const QString path = dir.filePath("kfm.snd");
  // Works on a copy, so the corpus file itself is not the one opened.
  QFile::copy(mvtest::CorpusDir() + "/kfm/kfm.snd", path);
  form->OpenByName(path, TOpenSource::Recent);
  ASSERT_EQ(form->CurrentPage(), TPageButton::Snd);
  EXPECT_EQ(form->Ws().Sounds.FileName(), path);
  ASSERT_EQ(Snd().Count(), 12);
  EXPECT_EQ(Label(), "1 / 12");
  for (int i = 0; i < Snd().Count(); ++i) {
    // The scroll bar counts from 0 and the label from 1, so value 0 shows "1 / 12".
    Find<QScrollBar>("SelSom")->setValue(i);
    EXPECT_EQ(Label(), QStringLiteral("%1 / 12").arg(i + 1));
    EXPECT_EQ(Find<QLineEdit>("SndGrupo")->text().toUInt(), Snd().Sounds[i].Group);
    EXPECT_EQ(Find<QLineEdit>("SndSom")->text().toUInt(), Snd().Sounds[i].Sample);
    EXPECT_EQ(Page()->InfoText(), ExpectedInfo(Snd().Sounds[i].Data)) << i;
  }
}

TEST_F(SoundPageTest, TypedNumbersAreKeptAndSaved) {
  const QString path = WriteFixture();
  form->OpenByName(path, TOpenSource::Recent);
  EXPECT_EQ(Page()->InfoText(), ExpectedInfo(Snd().Sounds[0].Data));
  EXPECT_TRUE(Page()->InfoText().contains("11025 hz")) << Page()->InfoText().toStdString();
  // Numbers are unsigned 32-bit: -1 wraps to 4294967295, and an empty box counts as 0. No
  // editingFinished is sent here, so only the move to another sound can store them.
  Find<QLineEdit>("SndGrupo")->setText("-1");
  Find<QLineEdit>("SndSom")->setText("");
  // Moving on stores the boxes into the sound they were shown for.
  Find<QScrollBar>("SelSom")->setValue(2);
  EXPECT_EQ(Page()->InfoText(), QString()) << "a sound without data shows nothing";
  EXPECT_TRUE(Snd().Sounds[0].Is(4294967295u, 0));
  Type("SndSom", "77");
  EXPECT_TRUE(Snd().Sounds[2].Is(9, 77));
  Find<QScrollBar>("SelSom")->setValue(0);
  EXPECT_EQ(Find<QLineEdit>("SndGrupo")->text(), "4294967295");

  // A sound with data plays; where there is no sound output the status bar says why
  // nothing is heard.
  form->statusBar()->clearMessage();
  Page()->PlayClick(false);
  if (QMediaDevices::audioOutputs().isEmpty()) {
    EXPECT_TRUE(form->statusBar()->currentMessage().contains("no sound output"))
        << form->statusBar()->currentMessage().toStdString();
  }
  Page()->StopClick();
  Page()->SaveClick();
  // Reads the file again into a separate archive, so the checks cover what was written and not
  // what the page still holds in memory.
  TSND reread;
  ASSERT_TRUE(reread.LoadFromFile(path));
  ASSERT_EQ(reread.Count(), 3);
  EXPECT_TRUE(reread.Sounds[0].Is(4294967295u, 0));
  EXPECT_TRUE(reread.Sounds[2].Is(9, 77));
  EXPECT_EQ(reread.Sounds[1].Data, Snd().Sounds[1].Data);
}

TEST_F(SoundPageTest, ListCommandsAndTheOrganiser) {
  form->OpenByName(WriteFixture(), TOpenSource::Recent);
  Find<QScrollBar>("SelSom")->setValue(1);
  // Duplicating position 1 gives 1,0 5,2 5,2 9,9. The copy is put behind the source, so the
  // current position does not change.
  Find<QToolButton>("DuplSnd")->click();
  ASSERT_EQ(Snd().Count(), 4);
  EXPECT_TRUE(Snd().Sounds[2].Is(5, 2));
  EXPECT_EQ(Label(), "2 / 4") << "the duplicated sound stays current";

  const QString wav = dir.filePath("new.wav");
  mvtest::WriteAll(wav, Wave(1, 8000, 16, 16000 * 3));
  // With 1,0 current, the new file joins group 1. Its highest sample is 0, so it becomes 1,1 at
  // position 1 and the count rises to 5.
  Find<QScrollBar>("SelSom")->setValue(0);
  EXPECT_EQ(Page()->AddSoundFiles({wav}), 1);
  EXPECT_TRUE(Snd().Sounds[1].Is(1, 1)) << "the next free number of the current sound's group";
  Find<QScrollBar>("SelSom")->setValue(1);
  EXPECT_EQ(Page()->InfoText(), ExpectedInfo(mvtest::ReadAll(wav)));

  // Must be set before the click: the click does not return until the question is answered.
  mvtest::WhenModal([](QWidget* w) { w->findChild<QPushButton*>("YesBut")->click(); });
  Find<QToolButton>("DelSnd")->click();
  EXPECT_EQ(Snd().Count(), 4);
  EXPECT_TRUE(Snd().Sounds[1].Is(5, 2)) << "the next sound takes the deleted one's place";

  // The order is again 1,0 5,2 5,2 9,9, so 9,9 is found at position 3.
  Page()->FindSound(9, 9);
  EXPECT_EQ(Page()->Position(), 3);

  // The organiser lists the sounds and reorders them.
  form->ShowPage(TPageButton::Org);
  TOrganizerPage* org = MainWindowTest::Page<TOrganizerPage>();
  org->Show(TOrganizerPage::kSounds);
  EXPECT_EQ(Find<QTableView>("OrgSnd")->model()->rowCount(), 4);
  // Moving row 3 to the top gives 9,9 1,0 5,2 5,2, and the selection follows the sound to row 0.
  // Ordering then sorts by group and sample and keeps both sounds numbered 5,2.
  org->SelectRows({3});
  org->MoveToTop();
  EXPECT_TRUE(Snd().Sounds[0].Is(9, 9));
  EXPECT_EQ(org->SelectedRows(), (QList<int>{0}));
  org->AutoOrgClick();
  QStringList order;
  for (const TSNDSound& s : Snd().Sounds)
    order << QStringLiteral("%1,%2").arg(s.Group).arg(s.Sample);
  EXPECT_EQ(order, (QStringList{"1,0", "5,2", "5,2", "9,9"}));
  EXPECT_EQ(form->Ws().Sprites.Sff.Count(), 1) << "the sprites are not touched";
}

TEST_F(SoundPageTest, ConversionChangesTheInformationOrTellsWhyNot) {
  form->OpenByName(WriteFixture(), TOpenSource::Recent);
  const TSND before = Snd();
  TConvertSettings missing;
  missing.Program = dir.filePath("no-sox-here");
  QString told;
  // qt_msgbox_label is the object name Qt gives the text label of a QMessageBox. The handler also
  // closes the box, since ConvertWith() would otherwise keep waiting.
  mvtest::WhenModal([&](QWidget* w) {
    told = w->findChild<QLabel*>("qt_msgbox_label")->text();
    qobject_cast<QDialog*>(w)->accept();
  });
  Page()->ConvertWith(missing);
  EXPECT_TRUE(told.contains("sox")) << told.toStdString();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Snd().Sounds[i].Data, before.Sounds[i].Data);

  // The part above needs no converter and so runs everywhere; from here on sox has to be present.
  if (FindConverter(dir.path()).isEmpty()) GTEST_SKIP() << "sox is not installed";
  Find<QComboBox>("SamRes")->setCurrentText("22050");
  Find<QComboBox>("SamCanais")->setCurrentText("Mono");
  Find<QComboBox>("SamBits")->setCurrentText("16");
  QString asked;
  mvtest::WhenModal([&asked](QWidget* w) {
    if (auto* text = w->findChild<QLabel*>("Texto")) asked = text->text();
    if (auto* yes = w->findChild<QPushButton*>("YesBut")) yes->click();
  });
  Find<QToolButton>("SamConv")->click();
  EXPECT_EQ(asked, "Convert all 2 sound(s) to 22050 Hz, 16 bit, Mono?")
      << "the one without data stays";
  // Position 1 was stereo at 44100 Hz, so the label can only show mono and 22050 if the page reads
  // the converted data. The numbers 5,2 must survive the conversion.
  Find<QScrollBar>("SelSom")->setValue(1);
  EXPECT_EQ(Page()->InfoText(), ExpectedInfo(Snd().Sounds[1].Data));
  EXPECT_TRUE(Page()->InfoText().startsWith("Sound Mono.")) << Page()->InfoText().toStdString();
  EXPECT_TRUE(Page()->InfoText().contains("22050 hz"));
  EXPECT_TRUE(Snd().Sounds[1].Is(5, 2));
  EXPECT_TRUE(Snd().Sounds[2].Data.isEmpty());
}

TEST_F(SoundPageTest, ConvertAllAsksFirstAndNoKeepsEverySound) {
  form->OpenByName(WriteFixture(), TOpenSource::Recent);
  const TSND before = Snd();
  Find<QComboBox>("SamRes")->setCurrentText("8000");
  Find<QComboBox>("SamCanais")->setCurrentText("Stereo");
  Find<QComboBox>("SamBits")->setCurrentText("8");
  // With this box checked the question also names the volume; in the test above, where it is left
  // alone, the question ends after the channels.
  Find<QCheckBox>("SamNorm")->setChecked(true);
  QString asked;
  mvtest::WhenModal([&asked](QWidget* w) {
    if (auto* text = w->findChild<QLabel*>("Texto")) asked = text->text();
    if (auto* no = w->findChild<QPushButton*>("NoBut")) no->click();
  });
  // Unlike the test above, this one has no skip: the question has to come whether or not a
  // converter is installed.
  Find<QToolButton>("SamConv")->click();
  EXPECT_EQ(asked, "Convert all 2 sound(s) to 8000 Hz, 8 bit, Stereo, Volume 0.92?");
  ASSERT_EQ(Snd().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Snd().Sounds[i].Is(before.Sounds[i].Group, before.Sounds[i].Sample));
    EXPECT_EQ(Snd().Sounds[i].Data, before.Sounds[i].Data) << i;
  }
}

TEST_F(SoundPageTest, TheWaveFitsTheWholeSoundWhateverTheSpriteZoom) {
  form->resize(1200, 800);
  // isVisible() is true only when the parents are shown too, so the window must be shown before
  // the visibility checks mean anything.
  form->show();
  Find<TDesignArea>("DesignView")->SetZoom(3);
  ASSERT_EQ(form->Ws().Zoom, 3);
  form->OpenByName(WriteFixture(), TOpenSource::Recent);
  ASSERT_EQ(form->CurrentPage(), TPageButton::Snd);
  TWaveView* wave = Page()->WaveView();
  EXPECT_TRUE(wave->isVisible());
  EXPECT_FALSE(Find<TDesignArea>("DesignView")->isVisible()) << "the wave takes its place";
  // Each sound must start fully fitted. The first pass leaves the view zoomed to half, so the
  // second also proves that changing sounds drops the zoom: 22050 frames shown as 11025, then all
  // 44100 again.
  for (int i : {0, 1}) {
    Find<QScrollBar>("SelSom")->setValue(i);
    ASSERT_GT(wave->Frames(), 0) << i;
    EXPECT_DOUBLE_EQ(wave->FirstFrame(), 0) << i;
    EXPECT_DOUBLE_EQ(wave->EndFrame(), wave->Frames()) << i;
    wave->findChild<QToolButton*>("WaveZoomAdd")->click();
    EXPECT_DOUBLE_EQ(wave->EndFrame() - wave->FirstFrame(), wave->Frames() / 2.0) << i;
    EXPECT_GT(wave->findChild<QScrollBar*>("WaveScroll")->maximum(), 0) << i;
  }
  Find<QScrollBar>("SelSom")->setValue(2);
  EXPECT_EQ(wave->Frames(), 0) << "a sound without data shows none";

  // The wave and the sprite drawing share one place, so leaving the page has to swap them back.
  form->ShowPage(TPageButton::Spr);
  EXPECT_FALSE(wave->isVisible());
  EXPECT_TRUE(Find<TDesignArea>("DesignView")->isVisible());
}

TEST_F(SoundPageTest, ControlsStayInPlaceFromSoundToSound) {
  form->resize(1200, 800);
  form->show();
  form->OpenByName(WriteFixture(), TOpenSource::Recent);
  // Changed directly in the live archive before that sound is shown. The loop below then meets all
  // three kinds of label: full information, dashes and empty.
  Snd().Sounds[1].Data = "not a wave";  // the label's "---"
  auto places = [this] {
    // Layout changes are carried out by posted events. Without handling them first, the positions
    // measured could be those of the sound before.
    QApplication::processEvents();
    QStringList rects;
    for (const char* name : {"PlaySnd", "StopSnd", "AddSnd", "DelSnd", "MountSND", "SamConv"}) {
      auto* button = Find<QToolButton>(name);
      // Mapped to the page and not to the direct parent, so a shift of any container in between
      // shows up too.
      const QPoint at = button->mapTo(Page(), QPoint(0, 0));
      rects << QStringLiteral("%1 at %2,%3 size %4x%5")
                   .arg(name)
                   .arg(at.x())
                   .arg(at.y())
                   .arg(button->width())
                   .arg(button->height());
    }
    return rects.join(QStringLiteral("; ")).toStdString();
  };
  const std::string withData = places();
  for (int i : {1, 2}) {
    Find<QScrollBar>("SelSom")->setValue(i);
    EXPECT_EQ(places(), withData) << "sound " << i;
  }
  // Confirms that the last position measured really had the empty label, the case in which a
  // layout is most likely to collapse.
  EXPECT_TRUE(Page()->InfoText().isEmpty());
}

TEST_F(SoundPageTest, CommandsNeedingASoundWaitForOne) {
  // Whether each command is enabled: with no sound at all, on one sound without data, and
  // on a sound with data among several.
  const struct {
    // A tool button and its menu item are listed together because they must be enabled and
    // disabled alike. Deleting is off in the noData state, where the sound is the only one, in
    // keeping with DeleteSound() refusing the last sound.
    const char* button;
    const char* item;
    bool none, noData, withData;
  } cases[] = {
      {"ReplaceSnd", "SndReplaceItem", false, true, true},
      {"SaveSnd", "SndSaveSndItem", false, false, true},
      {"DuplSnd", "SndDuplItem", false, true, true},
      {"DelSnd", "SndDelItem", false, false, true},
      {"FindSnd", "SndFindItem", false, true, true},
      {"PlaySnd", "SndPlayItem", false, false, true},
      {"PlayLoopSnd", "SndPlayLoopItem", false, false, true},
      {"StopSnd", "SndStopItem", true, true, true},
      {"SaveSnds", "SndSaveAllItem", false, true, true},
      {"ExportSom", "SndExportItem", false, true, true},
      {"SamConv", "SndConvertItem", false, true, true},
      {"AddSnd", "SndAddItem", true, true, true},
      {"MountSND", "SndBuildItem", true, true, true},
  };
  // The second argument picks the column of the table to compare with, so one loop serves all
  // three states.
  auto expect = [&](const char* state, auto enabled) {
    for (const auto& c : cases) {
      EXPECT_EQ(Find<QToolButton>(c.button)->isEnabled(), enabled(c)) << state << " " << c.button;
      EXPECT_EQ(Find<QAction>(c.item)->isEnabled(), enabled(c)) << state << " " << c.item;
    }
  };
  TSND empty;
  empty.SaveToFile(dir.filePath("empty.snd"));
  form->OpenByName(dir.filePath("empty.snd"), TOpenSource::Recent);
  ASSERT_EQ(Snd().Count(), 0);
  expect("empty archive", [](const auto& c) { return c.none; });
  EXPECT_FALSE(Find<QLineEdit>("SndGrupo")->isEnabled());

  // A new archive is not empty: it holds one sound without data, which is the middle state.
  Page()->NewClick();
  expect("new archive", [](const auto& c) { return c.noData; });
  EXPECT_TRUE(Find<QLineEdit>("SndGrupo")->isEnabled());

  // Going back to the empty archive leaves only added sounds. Two are added because deleting needs
  // more than one.
  form->OpenByName(dir.filePath("empty.snd"), TOpenSource::Recent);
  const QString wav = dir.filePath("new.wav");
  mvtest::WriteAll(wav, Wave(1, 8000, 8, 800));
  ASSERT_EQ(Page()->AddSoundFiles({wav, wav}), 2);
  expect("sounds added", [](const auto& c) { return c.withData; });
}

// Adding sounds proposes numbers no sound has, in the current sound's group; numbers in use
// are named while they are chosen and added only when the author says so.
TEST_F(SoundPageTest, AddingProposesFreeNumbersAndAsksAboutNumbersInUse) {
  form->OpenByName(WriteFixture(), TOpenSource::Recent);
  Find<QScrollBar>("SelSom")->setValue(1);  // sound 5,2
  // The -1 values cannot come from a real choice of numbers, so a dialog that was never read is
  // noticed.
  struct Seen {
    int group = -1, first = -1;
    QString inUse;
  } proposed, chosen;
  const auto look = [](QWidget* dialog, Seen& seen) {
    seen.group = dialog->findChild<QSpinBox*>("AddSndGroup")->value();
    seen.first = dialog->findChild<QSpinBox*>("AddSndFirst")->value();
    seen.inUse = dialog->findChild<QLabel*>("AddSndInUse")->text();
  };
  // Accepts the dialog unchanged. The current sound is 5,2, so the proposal is group 5 from sample
  // 3 with nothing in use.
  mvtest::WhenModal([&](QWidget* dialog) {
    look(dialog, proposed);
    static_cast<QDialog*>(dialog)->accept();
  });
  auto numbers = Page()->AskAddNumbers(3);
  EXPECT_EQ(proposed.group, 5);
  EXPECT_EQ(proposed.first, 3);
  EXPECT_TRUE(proposed.inUse.isEmpty());
  ASSERT_TRUE(numbers.has_value());
  EXPECT_EQ(*numbers, (std::pair<quint32, quint32>{5, 3}));

  // Another group offers its own next number; a number in use is named, and the question
  // that follows can stop the adding.
  for (const bool goOn : {false, true}) {
    SCOPED_TRACE(goOn);
    mvtest::WhenModal([&](QWidget* dialog) {
      // Changing the group refreshes the first number: group 9 holds sample 9, so 10 is offered.
      // Setting it back to 8 for two files covers 8 and 9 and meets 9,9.
      dialog->findChild<QSpinBox*>("AddSndGroup")->setValue(9);
      EXPECT_EQ(dialog->findChild<QSpinBox*>("AddSndFirst")->value(), 10);
      dialog->findChild<QSpinBox*>("AddSndFirst")->setValue(8);
      look(dialog, chosen);
      // The handler for the question is set before accept(), because the question follows as soon
      // as the dialog is accepted.
      mvtest::WhenModal(
          [goOn](QWidget* question) {
            question->findChild<QPushButton*>(goOn ? "YesBut" : "NoBut")->click();
          },
          dialog);
      static_cast<QDialog*>(dialog)->accept();
    });
    numbers = Page()->AskAddNumbers(2);
    EXPECT_TRUE(chosen.inUse.contains("9,9")) << chosen.inUse.toStdString();
    EXPECT_EQ(numbers.has_value(), goOn);
  }
  // Reading the value relies on the loop ending with the "Yes" pass; after "No" there is no value
  // to read.
  EXPECT_EQ(*numbers, (std::pair<quint32, quint32>{9, 8}));
  const QString wav = dir.filePath("new.wav");
  mvtest::WriteAll(wav, Wave(1, 8000, 8, 800));
  // The numbers are given directly here, so no dialog comes up. The current sound is at position
  // 1, and the files land at 2 and 3.
  ASSERT_EQ(Page()->AddSoundFiles({wav, wav}, 5, 3), 2);
  EXPECT_TRUE(Snd().Sounds[2].Is(5, 3));
  EXPECT_TRUE(Snd().Sounds[3].Is(5, 4)) << "in the order given, after the current sound";
}

TEST_F(SoundPageTest, ExportThenBuildGivesTheSameSounds) {
  form->OpenByName(WriteFixture(), TOpenSource::Recent);
  const TSND before = Snd();
  ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
  ASSERT_TRUE(Page()->ExportTo(dir.filePath("out/sounds.txt")));
  // Replaces the three sounds and drops the file name, so what is compared below can only come
  // from the exported text and files.
  Page()->NewClick();
  EXPECT_EQ(Snd().Count(), 1);
  EXPECT_TRUE(form->Ws().Sounds.FileName().isEmpty());
  ASSERT_TRUE(Page()->BuildFrom(dir.filePath("out/sounds.txt")));
  ASSERT_EQ(Snd().Count(), 3);
  // Position 2 has no data, so this also checks that an empty sound keeps its place and numbers
  // through the text.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Snd().Sounds[i].Is(before.Sounds[i].Group, before.Sounds[i].Sample));
    EXPECT_EQ(Snd().Sounds[i].Data, before.Sounds[i].Data);
  }
  EXPECT_EQ(Label(), "1 / 3");
}

// A text naming a sound outside its folder asks first, naming it; "No" builds nothing and
// keeps the sounds, "Yes" builds with it.
TEST_F(SoundPageTest, BuildAsksBeforeTakingSoundsFromOutsideTheTextsFolder) {
  form->OpenByName(WriteFixture(), TOpenSource::Recent);
  const TSND before = Snd();
  ASSERT_TRUE(QDir().mkpath(dir.filePath("text")));
  const QByteArray outside = Wave(1, 8000, 8, 40);
  mvtest::WriteAll(dir.filePath("x.wav"), outside);
  const QString text = dir.filePath("text/sounds.txt");
  // The path is relative to the text's own folder, so ../x.wav leads out of it to the file written
  // above.
  mvtest::WriteAll(text, "wavefile = ../x.wav\r\ngroup = 3\r\nsample = 4\r\n");
  // "No" has to come first: it is checked against the three sounds of the fixture, which the "Yes"
  // pass replaces with the single sound 3,4.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    QString asked;
    mvtest::WhenModal([&](QWidget* question) {
      asked = question->findChild<QLabel*>("Texto")->text();
      question->findChild<QPushButton*>(yes ? "YesBut" : "NoBut")->click();
    });
    EXPECT_EQ(Page()->BuildFrom(text), yes);
    EXPECT_TRUE(asked.contains("../x.wav")) << asked.toStdString();
    if (!yes) {
      ASSERT_EQ(Snd().Count(), before.Count()) << "nothing built";
      EXPECT_EQ(Snd().Sounds[0].Data, before.Sounds[0].Data);
    }
  }
  ASSERT_EQ(Snd().Count(), 1);
  EXPECT_TRUE(Snd().Sounds[0].Is(3, 4));
  EXPECT_EQ(Snd().Sounds[0].Data, outside);
}

}  // namespace
