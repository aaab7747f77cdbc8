#pragma once
// Undo and redo for the documents of the open character. A history listens to its
// document: every edit the document announces becomes one step of its undo stack (a batch
// of changes is one announcement, so one step), and a file opened or a new document starts
// the history afresh. A step keeps only what the edit changed: the items (sprites, actions,
// sounds, palette pages) that differ, by position, or both whole lists when the list grew
// or shrank; pictures and sounds share their bytes with the document, so a step over a
// large archive costs the changed items only. Undo and redo write the kept items back and
// announce the change; they never touch a file.
//
// The stack's clean state is the document as last opened or saved: a page shows its
// document unsaved while the stack is away from it.
#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <memory>

class TDocument;
class TSpriteDocument;
class TAnimationDocument;
class TSoundDocument;
class TPaletteDocument;
class TDefinitionDocument;

class TEditHistory : public QObject {
  Q_OBJECT
 public:
  explicit TEditHistory(TDocument& doc);
  ~TEditHistory() override;

  QUndoStack& Stack() { return Stack_; }
  TDocument& Document() { return Doc_; }
  // The text of the next step ("Crop", "Delete 3 sprites"), in place of the one the history
  // makes up from what changed; used once.
  void NameNextStep(const QString& name) { NextName_ = name; }

  // Names the step the edits made while it lives (a command's own name, "Crop All"); an edit
  // that changed nothing leaves no name behind for the next one.
  class TNamedStep {
   public:
    TNamedStep(TEditHistory& history, const QString& name) : History_(history) {
      History_.NameNextStep(name);
    }
    ~TNamedStep() { History_.NameNextStep(QString()); }
    TNamedStep(const TNamedStep&) = delete;
    TNamedStep& operator=(const TNamedStep&) = delete;

   private:
    TEditHistory& History_;
  };

 protected:
  // What the document holds now, kept as the state the next edit starts from.
  virtual void Remember() = 0;
  // Compares the document with the state remembered and, when it differs, makes the step
  // (the remembered state becomes the current one). nullptr when nothing changed. `change`
  // is what the document announced: one item's edit needs only that item compared.
  virtual QUndoCommand* Record(const QString& name, const struct TDocChange& change) = 0;
  // Whether the change starts the history afresh (a file opened, a new document).
  virtual bool StartsAfresh(const struct TDocChange& change) const;

  // Runs a step's undo or redo: the document changed without being recorded, then told.
  void Replay(const std::function<void()>& apply);
  QString TakeName() { return std::exchange(NextName_, QString()); }

 private:
  void Heard(const struct TDocChange& change);

  TDocument& Doc_;
  QUndoStack Stack_;
  QString NextName_;
  bool Replaying_ = false;
};

// One history per document kind.
std::unique_ptr<TEditHistory> NewSpriteHistory(TSpriteDocument& doc);
std::unique_ptr<TEditHistory> NewAnimationHistory(TAnimationDocument& doc);
std::unique_ptr<TEditHistory> NewSoundHistory(TSoundDocument& doc);
// The colours of each palette page; a page opened or closed starts afresh.
std::unique_ptr<TEditHistory> NewPaletteHistory(TPaletteDocument& doc);
std::unique_ptr<TEditHistory> NewDefinitionHistory(TDefinitionDocument& doc);
