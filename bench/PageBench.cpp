// What an author waits on in the window: the main window and its pages driven the way their
// commands drive them, on the corpus kfm and on kfm with a synthetic 5,000-sprite archive in
// place of its own, each figure up to the window painted.
//   OpenCharacter/<kfm|synthetic>    the definition and every file it names opened, the first
//                                    page painted
//   SpriteStepZoom3/<kfm|synthetic>  the sprite page at zoom 3 steps to the next sprite
//   OrganiserFill5000                the organiser shown for a newly opened 5,000-sprite archive
//   PlayerTick500                    one tick of the animation player in a 500-frame action
//   AnimationFrameDraw               another frame of an action shown: its picture decoded
//   SaveSynthetic5000                the 5,000-sprite archive saved as Save writes it
// The window starts in a throw-away program folder with the program's data files beside it;
// the characters are copies, so the backups made on open and the saves never touch the corpus.
// Counters: paints is the number of widgets painted per step, a check that the step did paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "animations/ui/AnimationPage.h"
#include "app/ui/DesignArea.h"
#include "app/ui/MainForm.h"
#include "bench/SyntheticSprites.h"
#include "sprites/ui/OrganizerPage.h"
#include "sprites/ui/SpritePage.h"

namespace {

enum TCharacter { kKfm, kSynthetic };

// Copies every file under `from` into `to`, sub folders included.
bool CopyFolder(const QString& from, const QString& to) {
  const QDir source(from);
  if (!source.exists()) return false;
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString target = to + QLatin1Char('/') + source.relativeFilePath(it.next());
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(it.filePath(), target)) return false;
  }
  return true;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The characters' folders, made once: kfm copied, and kfm again with the synthetic archive
// as its kfm.sff. Empty when the corpus is absent.
QString CharacterFolder(TCharacter which) {
  static QTemporaryDir root;
  static const bool ready = [] {
    const QString kfm = QStringLiteral(MV_CORPUS "/kfm");
    return root.isValid() && CopyFolder(kfm, root.filePath(QStringLiteral("kfm"))) &&
           CopyFolder(kfm, root.filePath(QStringLiteral("synthetic"))) &&
           WriteFile(root.filePath(QStringLiteral("synthetic/kfm.sff")), SyntheticSprites5000());
  }();
  if (!ready) return {};
  return root.filePath(which == kKfm ? QStringLiteral("kfm") : QStringLiteral("synthetic"));
}

QString CharacterDef(TCharacter which) {
  const QString folder = CharacterFolder(which);
  return folder.isEmpty() ? folder : folder + QStringLiteral("/kfm.def");
}

// Counts the widgets painted, anywhere in the program.
class TPaintCount : public QObject {
 public:
  TPaintCount() { qApp->installEventFilter(this); }
  ~TPaintCount() override { qApp->removeEventFilter(this); }
  long Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    return false;
  }
};

// The main window over a throw-away program folder, started as the program starts it.
// Nothing may wait for an answer in an unattended run: a dialog that comes up anyway is
// closed at once and noted in Dialog.
struct TWindow {
  QTemporaryDir programDir;
  std::unique_ptr<TMainForm> form;
  QTimer noDialogs;
  QString Dialog;

  TWindow() {
    // The data files the program reads from its folder: texts, word lists, controllers.
    const QDir installed(QCoreApplication::applicationDirPath());
    CopyFolder(installed.filePath(QStringLiteral("Languages")),
               programDir.filePath(QStringLiteral("Languages")));
    CopyFolder(installed.filePath(QStringLiteral("sctrls")),
               programDir.filePath(QStringLiteral("sctrls")));
    for (const QString& name :
         installed.entryList({QStringLiteral("*.fsh"), QStringLiteral("*.mvc")}, QDir::Files))
      QFile::copy(installed.filePath(name), programDir.filePath(name));
    QObject::connect(&noDialogs, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      Dialog = modal->windowTitle();
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    });
    noDialogs.start(50);
    form = std::make_unique<TMainForm>(programDir.path(), QStringList{});
    form->Start();
    // The window system shows the window in its own time; until then nothing paints.
    for (int i = 0; i < 200 && !(form->windowHandle() && form->windowHandle()->isExposed()); ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Paint();
  }
  // Lets the window do what it has queued: layouts first, then the paint of every region that
  // changed, which the window would do on its next update request. Timers do not run, so a
  // playing animation does not step on its own.
  void Paint() {
    QCoreApplication::sendPostedEvents();
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(form.get(), &request);
  }
  Workspace& Ws() { return form->Ws(); }
  template <class T>
  T* Page() const {
    return form->findChild<T*>();
  }
  // Opens the character and shows `page`; false (the benchmark told why) when it failed.
  bool Open(benchmark::State& state, TCharacter which, TPageButton page = TPageButton::Def) {
    const QString def = CharacterDef(which);
    if (def.isEmpty()) {
      state.SkipWithError("corpus absent");
      return false;
    }
    if (!form->OpenCharacter(def, false) || Ws().Sprites.Count() == 0) {
      state.SkipWithError("the character did not open");
      return false;
    }
    form->ShowPage(page);
    Paint();
    return Answered(state);
  }
  // False (the benchmark told why) when a dialog came up.
  bool Answered(benchmark::State& state) const {
    if (Dialog.isEmpty()) return true;
    state.SkipWithError(("a dialog came up: " + Dialog).toStdString().c_str());
    return false;
  }
};

void PaintsPerStep(benchmark::State& state, const TPaintCount& paints) {
  state.counters["paints"] =
      benchmark::Counter(static_cast<double>(paints.Count), benchmark::Counter::kAvgIterations);
}

void OpenCharacter(benchmark::State& state, TCharacter which) {
  TWindow window;
  if (!window.Open(state, which)) return;
  const QString def = CharacterDef(which);
  TPaintCount paints;
  for (auto _ : state) {
    window.form->OpenCharacter(def, false);
    window.Paint();
  }
  if (!window.Answered(state)) return;
  PaintsPerStep(state, paints);
  state.counters["sprites"] = window.Ws().Sprites.Count();
}
BENCHMARK_CAPTURE(OpenCharacter, kfm, kKfm)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCharacter, synthetic, kSynthetic)->Unit(benchmark::kMillisecond);

void SpriteStepZoom3(benchmark::State& state, TCharacter which) {
  TWindow window;
  if (!window.Open(state, which, TPageButton::Spr)) return;
  auto* page = window.Page<TSpritePage>();
  window.form->DesignView()->SetZoom(3);
  window.Paint();
  const int count = window.Ws().Sprites.Count();
  TPaintCount paints;
  for (auto _ : state) {
    // The next command; after the last sprite the archive starts over.
    if (page->Position() + 1 < count)
      page->Step(+1);
    else
      page->SetPosition(0);
    window.Paint();
  }
  if (!window.Answered(state)) return;
  PaintsPerStep(state, paints);
  state.counters["sprites"] = count;
}
BENCHMARK_CAPTURE(SpriteStepZoom3, kfm, kKfm)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SpriteStepZoom3, synthetic, kSynthetic)->Unit(benchmark::kMicrosecond);

// The archive opened anew on the sprite page, then the organiser page chosen: it fills its
// list for the new archive and paints it.
void OrganiserFill5000(benchmark::State& state) {
  TWindow window;
  if (!window.Open(state, kSynthetic, TPageButton::Spr)) return;
  auto* sprites = window.Page<TSpritePage>();
  const QString archive = window.Ws().Sprites.FileName();
  TPaintCount paints;
  long painted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    window.form->ShowPage(TPageButton::Spr);
    sprites->OpenFile(archive, false);
    window.Paint();
    const long before = paints.Count;
    state.ResumeTiming();
    window.form->ShowPage(TPageButton::Org);
    window.Paint();
    painted += paints.Count - before;
  }
  if (!window.Answered(state)) return;
  state.counters["paints"] =
      benchmark::Counter(static_cast<double>(painted), benchmark::Counter::kAvgIterations);
  state.counters["sprites"] = window.Ws().Sprites.Count();
}
BENCHMARK(OrganiserFill5000)->Unit(benchmark::kMillisecond);

// A new action of 500 frames showing kfm's sprites in archive order (from the first again after
// the last), played: one tick shows the next frame.
void PlayerTick500(benchmark::State& state) {
  TWindow window;
  if (!window.Open(state, kKfm, TPageButton::Air)) return;
  const TSFF& sff = window.Ws().Sprites.Sff;
  QList<QPair<int, int>> frames;
  for (int i = 0; i < 500; ++i) {
    const TSFFSprite& s = sff.Sprites[i % sff.Count()];
    frames.append({s.Group(), s.Image()});
  }
  TAnimationDocument& animation = window.Ws().Animation;
  animation.NewActionFromSprites("ticks", 9500, 10, frames);
  auto* page = window.Page<TAnimationPage>();
  page->PlayClick();
  window.Paint();
  TPaintCount paints;
  for (auto _ : state) {
    page->TimerTick();
    window.Paint();
  }
  const bool played = page->Playing();
  page->StopClick();
  if (!window.Answered(state)) return;
  if (!played) return state.SkipWithError("the player stopped");
  PaintsPerStep(state, paints);
  state.counters["frames"] = static_cast<double>(animation.CurrentAction()->Frames.size());
}
BENCHMARK(PlayerTick500)->Unit(benchmark::kMicrosecond);

// The first action of several frames, stepped through frame by frame.
void AnimationFrameDraw(benchmark::State& state) {
  TWindow window;
  if (!window.Open(state, kKfm, TPageButton::Air)) return;
  auto* page = window.Page<TAnimationPage>();
  const TAIR& air = window.Ws().Animation.Air;
  int action = 0;
  while (action < air.Count() && air.Actions[action].Frames.size() < 2) ++action;
  if (action == air.Count()) return state.SkipWithError("no action of several frames");
  page->SelectAction(action);
  window.Paint();
  const int frames = static_cast<int>(air.Actions[action].Frames.size());
  TPaintCount paints;
  for (auto _ : state) {
    page->ShowFrame((page->FrameIndex() + 1) % frames);
    window.Paint();
  }
  if (!window.Answered(state)) return;
  PaintsPerStep(state, paints);
  state.counters["frames"] = frames;
}
BENCHMARK(AnimationFrameDraw)->Unit(benchmark::kMicrosecond);

// The archive opened by name from a folder of its own and saved there again and again.
void SaveSynthetic5000(benchmark::State& state) {
  const QString source = CharacterFolder(kSynthetic);
  if (source.isEmpty()) return state.SkipWithError("corpus absent");
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("kfm.sff"));
  if (!QFile::copy(source + QStringLiteral("/kfm.sff"), path))
    return state.SkipWithError("cannot copy the archive");
  TWindow window;
  window.form->OpenByName(path, TOpenSource::Recent);
  window.Paint();
  if (window.Ws().Sprites.FileName() != path) return state.SkipWithError("not opened");
  auto* page = window.Page<TSpritePage>();
  for (auto _ : state) page->SaveClick();
  if (!window.Answered(state)) return;
  state.counters["sprites"] = window.Ws().Sprites.Count();
  state.counters["MB"] = QFileInfo(path).size() / 1048576.0;
}
BENCHMARK(SaveSynthetic5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The window writes its settings as it starts and closes: into a throw-away folder.
  QTemporaryDir home;
  // Offscreen, on a screen of the size authors work on (the offscreen screen is 800 x 800).
  const QString screen = home.filePath(QStringLiteral("screen.json"));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM",
            WriteFile(screen, R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920,
                                               "height": 1080, "logicalDpi": 96}]})")
                ? ("offscreen:configfile=" + screen).toLocal8Bit()
                : QByteArray("offscreen"));
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
  // The offscreen platform says so for every window shown; every other message still shows.
  static QtMessageHandler previous = nullptr;
  previous = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints"))) previous(type, context, text);
      });
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
