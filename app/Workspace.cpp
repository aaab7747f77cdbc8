/*
 * Ties the open character's documents to the settings, recent files and word lists that are loaded
 * once at construction. Documents are addressed by a kind and a page number, and the free
 * functions turn that pair into a stored key or a page name and back. The list of unsaved
 * documents and the backup run both walk the single documents first, then the script and palette
 * pages. Closing empties everything, and resetting builds on closing by adding one blank page to
 * each paged document.
 */
#include "app/Workspace.h"

#include <QDir>
#include <QFileInfo>

#include "app/Helpers.h"
#include "app/Platform.h"

namespace {

// The folder the settings are read from has to be ready before they are read.
QString ReadyUserDir(const QString& programDir) {
  const QString userDir = UserDirFor(programDir, QProcessEnvironment::systemEnvironment());
  PrepareUserDir(programDir, userDir);
  return userDir;
}

}  // namespace

// Only the part after the last dot counts, in any case: "KFM.SFF" is Sprites, while "kfm.sff.bak"
// has the suffix "bak" and gives None. Notepad is never returned, as no extension stands for it.
TDocKind DocKindOfPath(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("sff")) return TDocKind::Sprites;
  if (ext == QLatin1String("snd")) return TDocKind::Sounds;
  if (ext == QLatin1String("air")) return TDocKind::Animation;
  if (ext == QLatin1String("act")) return TDocKind::Palette;
  if (ext == QLatin1String("def")) return TDocKind::Definition;
  if (ext == QLatin1String("cmd")) return TDocKind::Commands;
  if (ext == QLatin1String("cns") || ext == QLatin1String("st")) return TDocKind::Script;
  return TDocKind::None;
}

bool TLowMemoryWatch::ShouldWarn(qint64 available) {
  // An unknown or ample amount leaves the warning pending, so only a reading from 0 to kThreshold
  // uses it up.
  if (!Pending_ || available < 0 || available > kThreshold) return false;
  Pending_ = false;
  return true;
}

// Members are initialised in the order the class declares them, so the user folder is prepared
// before Ini_ builds its path from UserDir_. Declaring Ini_ ahead of UserDir_ would break this.
Workspace::Workspace(const QString& programDir, QObject* parent)
    : QObject(parent),
      ProgramDir_(programDir),
      UserDir_(ReadyUserDir(programDir)),
      Ini_(std::make_unique<TIniFile>(UserDir_ + QLatin1Char('/') +
                                      QLatin1String(kConfigFileName))) {
  Config = ReadConfig(*Ini_, &BadColorKeys);
  // A copy taken once: changing Config.Backup later does not by itself change BackupOnOpen.
  BackupOnOpen = Config.Backup;
  History.Load(UserDir_ + QLatin1Char('/') + QLatin1String(kHistoryFileName));
  Templates = ReadTextLines(TemplatesDir() + QStringLiteral("/Templates.mvt"));
  Words = LoadMugenWords(programDir);
}

namespace {

// Each kind of document: the word it is kept under, and its page's name.
struct TKindNames {
  TDocKind Kind;
  const char* Key;
  const char* Page;
};
// Searched by kind or by key, so the order of rows is free. The keys are kept in files, so
// renaming one makes keys written earlier read back as None. TDocKind::None has no row, which is
// why it yields empty names.
constexpr TKindNames kKindNames[] = {
    {TDocKind::Definition, "definition", "DEF"}, {TDocKind::Sprites, "sprites", "SFF"},
    {TDocKind::Animation, "animation", "AIR"},   {TDocKind::Sounds, "sounds", "SND"},
    {TDocKind::Commands, "commands", "CMD"},     {TDocKind::Script, "script", "CNS/ST"},
    {TDocKind::Palette, "palette", "ACT"},       {TDocKind::Notepad, "notepad", "Notepad"}};

}  // namespace

QString PageNameOfKind(TDocKind kind) {
  for (const TKindNames& names : kKindNames)
    if (names.Kind == kind) return QString::fromLatin1(names.Page);
  return {};
}

QString KeyOfDocument(TDocKind kind, int page) {
  for (const TKindNames& names : kKindNames)
    if (names.Kind == kind) {
      const QString key = QString::fromLatin1(names.Key);
      // Script with page 2 becomes "script/2"; a negative page means a document without pages and
      // gives the bare word, such as "sprites".
      return page >= 0 ? key + QLatin1Char('/') + QString::number(page) : key;
    }
  return {};
}

std::pair<TDocKind, int> DocumentOfKey(const QString& key) {
  const qsizetype slash = key.indexOf(QLatin1Char('/'));
  const QString word = slash < 0 ? key : key.left(slash);
  bool number = true;
  // Without a slash the page is -1 and `number` stays true. With one, the rest must be a whole
  // number: "script/2" gives page 2, but "script/" and "script/x" fail the conversion and end as
  // None.
  const int page = slash < 0 ? -1 : key.mid(slash + 1).toInt(&number);
  for (const TKindNames& names : kKindNames)
    if (word == QLatin1String(names.Key) && number) return {names.Kind, page};
  return {TDocKind::None, -1};
}

std::vector<TUnsavedDocument> Workspace::UnsavedDocuments() const {
  std::vector<TUnsavedDocument> unsaved;
  const std::pair<TDocKind, const TDocument*> whole[] = {{TDocKind::Definition, &Definition},
                                                         {TDocKind::Sprites, &Sprites},
                                                         {TDocKind::Animation, &Animation},
                                                         {TDocKind::Sounds, &Sounds},
                                                         {TDocKind::Commands, &Commands}};
  // These documents have no pages, so they are reported with page -1, the same value KeyOfDocument
  // writes as a bare word.
  for (const auto& [kind, doc] : whole)
    if (doc->Modified()) unsaved.push_back({kind, -1, doc->FileName()});
  for (int page = 0; page < Scripts.Count(); ++page)
    if (Scripts.PageModified(page))
      unsaved.push_back({TDocKind::Script, page, Scripts.Pages[page].FileName});
  for (int page = 0; page < Palettes.Count(); ++page)
    if (Palettes.PageModified(page))
      unsaved.push_back({TDocKind::Palette, page, Palettes.Pages[page].FileName});
  if (Notepad.Modified()) unsaved.push_back({TDocKind::Notepad, -1, Notepad.FileName()});
  return unsaved;
}

void Workspace::ResetDocuments() {
  // Both batches last until the function returns, so they span the clearing in CloseAll as well as
  // the refill below.
  TDocument::TBatch scripts(Scripts), palettes(Palettes);
  CloseAll();
  // The pages go straight into the vectors, so the List announcements have to be made by hand
  // afterwards.
  Scripts.Pages.emplace_back();
  Palettes.Pages.emplace_back();
  Scripts.Announce(TChangeKind::List);
  Palettes.Announce(TChangeKind::List);
  emit Changed();
}

void Workspace::CloseAll() {
  Definition.SetFileName(QString());
  Definition.SetFields(NewDefinition());
  Sprites.SetFileName(QString());
  Animation.SetFileName(QString());
  Sounds.SetFileName(QString());
  Commands.SetFileName(QString());
  Notepad.SetFileName(QString());
  Sprites.New();
  Animation.New();
  Sounds.New();
  Scripts.Clear();
  Palettes.Clear();
  FromTemplate = false;
  // When called from ResetDocuments this signal goes out before the blank pages are added, and a
  // second one follows after. Slots must therefore cope with having no script or palette page.
  emit Changed();
}

int Workspace::BackupAll() {
  QStringList files = {Definition.FileName(), Sprites.FileName(),  Animation.FileName(),
                       Sounds.FileName(),     Commands.FileName(), Notepad.FileName()};
  for (const TTxtFiles& page : Scripts.Pages) files << page.FileName;
  for (const TPalFiles& page : Palettes.Pages) files << page.FileName;
  // With a character open, what lies outside its folder is backed up in the user's backup
  // folder, as on opening: a downloaded definition may name any file on the disk.
  const QString character =
      Definition.FileName().isEmpty() ? QString() : QFileInfo(Definition.FileName()).absolutePath();
  int copied = 0;
  for (const QString& file : files) {
    // Untitled documents have an empty name, and a bound name may have no file on disk yet;
    // neither is copied or counted.
    if (file.isEmpty() || !QFileInfo(file).isFile()) continue;
    // The two helpers report success differently: one by its own result, the other by a non-empty
    // string. A failed copy is left out of the count and the loop goes on.
    if (character.isEmpty() ? BackupFile(file) : !BackupFileFor(file, character).isEmpty())
      ++copied;
  }
  return copied;
}

const TzLang& Workspace::Lang() {
  // Replacing the object destroys the former texts, so a reference returned earlier must not be
  // kept across a language change. An edit under the same file name is not noticed here, hence
  // ForgetLanguage.
  if (!Lang_ || Lang_->FileName() != LanguageFile) Lang_ = std::make_unique<TzLang>(LanguageFile);
  return *Lang_;
}

void Workspace::SaveHistory() const {
  History.Save(UserDir_ + QLatin1Char('/') + QLatin1String(kHistoryFileName));
}

QStringList Workspace::TestRunFolders() const {
  QStringList folders;
  for (const QString& exe : {Config.MugenExe, Config.MugenExeDOS}) {
    if (exe.isEmpty()) continue;
    // The search starts in the engine's own folder: an engine at /games/mugen/mugen.exe leads to
    // /games/mugen/chars/mvchartest. An engine without either folder adds nothing.
    const QString chars =
        ResolvePathIgnoringCase(QFileInfo(exe).absolutePath(), QStringLiteral("chars"));
    if (chars.isEmpty()) continue;
    const QString test = ResolvePathIgnoringCase(chars, QStringLiteral("mvchartest"));
    if (!test.isEmpty() && QFileInfo(test).isDir()) folders << test;
  }
  return folders;
}
