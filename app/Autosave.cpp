/*
 * Keeps recovery copies in step with the documents that hold unsaved changes. A round asks the
 * workspace for its unsaved documents, packs their data into jobs that hold copies, and hands
 * these to the session under each document's key. Stored_ remembers the keys of the last round,
 * which tells the next round, or a save in between, which copies to remove. Finish ends this for
 * good.
 */
#include "app/Autosave.h"

#include <QFile>

#include "app/Definition.h"
#include "app/Workspace.h"
#include "palettes/act2.h"

TAutosave::TAutosave(Workspace& ws, const QString& recoveryRoot, QObject* parent)
    : QObject(parent), Ws_(ws), Session_(std::make_unique<TRecoverySession>(recoveryRoot)) {
  connect(Session_.get(), &TRecoverySession::WriteFailed, this, &TAutosave::WriteFailed);
  connect(&Timer_, &QTimer::timeout, this, &TAutosave::SaveNow);
  // A document written to its file needs no copy any more.
  for (TDocument* doc : std::initializer_list<TDocument*>{
           &ws.Definition, &ws.Sprites, &ws.Animation, &ws.Sounds, &ws.Commands, &ws.Notepad})
    connect(doc, &TDocument::Saved, this, &TAutosave::ForgetUnmodified);
  SetInterval(kDefaultSeconds);
}

TAutosave::~TAutosave() = default;

void TAutosave::SetInterval(int seconds) {
  // Stopping leaves Stored_ alone, so ForgetUnmodified can still remove copies made before.
  if (seconds <= 0) {
    Timer_.stop();
    return;
  }
  Timer_.start(seconds * 1000);
}

void TAutosave::SaveNow() {
  if (Finished_) return;
  // Runs before the list is read, since edits it moves into a document can be what makes that
  // document unsaved.
  if (BeforeRound) BeforeRound();
  std::set<QString> stored;
  for (const TUnsavedDocument& doc : Ws_.UnsavedDocuments()) {
    TRecoveryItem item;
    item.Key = KeyOfDocument(doc.Kind, doc.Page);
    item.FileName = doc.FileName;
    item.Page = PageNameOfKind(doc.Kind);
    // What runs on the worker holds copies only: the documents go on changing meanwhile.
    std::function<QByteArray()> produce;
    switch (doc.Kind) {
      case TDocKind::Definition: {
        item.Read = Ws_.Definition.Stamp();
        // The file is read when the job runs, not now; without a name or a readable file,
        // DefinitionBytes gets empty bytes and the fields.
        produce = [fields = Ws_.Definition.Fields(), file = doc.FileName] {
          QFile written(file);
          return DefinitionBytes(!file.isEmpty() && written.open(QIODevice::ReadOnly)
                                     ? written.readAll()
                                     : QByteArray(),
                                 fields);
        };
        break;
      }
      // The skip below also keeps the key out of stored, so a copy from the round before is
      // removed at the end.
      case TDocKind::Sprites:
        // A version 2 archive is only shown: nothing of it can be lost.
        if (Ws_.Sprites.Version2()) continue;
        item.Read = Ws_.Sprites.Stamp();
        produce = [sff = Ws_.Sprites.Sff] { return sff.SaveToBytes(); };
        break;
      case TDocKind::Animation:
        item.Read = Ws_.Animation.Stamp();
        produce = [air = Ws_.Animation.Air] { return air.SaveToBytes(); };
        break;
      case TDocKind::Sounds:
        item.Read = Ws_.Sounds.Stamp();
        produce = [snd = Ws_.Sounds.Snd]() mutable { return snd.SaveToBytes(); };
        break;
      case TDocKind::Commands:
        item.Read = Ws_.Commands.Stamp();
        produce = [text = Ws_.Commands.Buffer().Bytes()] { return text; };
        break;
      case TDocKind::Notepad:
        item.Read = Ws_.Notepad.Stamp();
        produce = [text = Ws_.Notepad.Buffer().Bytes()] { return text; };
        break;
      case TDocKind::Script: {
        const TTxtFiles& page = Ws_.Scripts.Pages[doc.Page];
        item.Read = page.Stamp;
        // The shown page's text comes from the edit buffer, another page's from its own stored
        // text.
        const QByteArray text =
            doc.Page == Ws_.Scripts.Shown() ? Ws_.Scripts.Buffer().Bytes() : page.Text;
        produce = [text] { return text; };
        break;
      }
      case TDocKind::Palette: {
        const TPalFiles& page = Ws_.Palettes.Pages[doc.Page];
        item.Read = page.Stamp;
        produce = [colors = page.Colors] { return ReverseEntries(colors); };
        break;
      }
      case TDocKind::None:
        continue;
    }
    Session_->Store(item, std::move(produce));
    stored.insert(item.Key);
  }
  // With Stored_ {A, B} and stored {A}, B's copy goes. This must come before the move, which
  // overwrites the old set.
  for (const QString& key : Stored_)
    if (!stored.contains(key)) Session_->Remove(key);
  Stored_ = std::move(stored);
}

// Only removes: a modified document that has no copy yet waits for the next round.
void TAutosave::ForgetUnmodified() {
  std::set<QString> unsaved;
  for (const TUnsavedDocument& doc : Ws_.UnsavedDocuments())
    unsaved.insert(KeyOfDocument(doc.Kind, doc.Page));
  for (auto it = Stored_.begin(); it != Stored_.end();) {
    if (unsaved.contains(*it)) {
      ++it;
      continue;
    }
    Session_->Remove(*it);
    it = Stored_.erase(it);
  }
}

void TAutosave::Finish() {
  if (Finished_) return;
  // Set first, so that a later SaveNow stores nothing, even from a timer that SetInterval has
  // started again.
  Finished_ = true;
  Timer_.stop();
  Session_->Finish();
  Stored_.clear();
}
