/*
 * Turns a document's announcements into undo steps by comparing it with a remembered copy of its
 * last state. An edit runs from Heard to Record, which makes the step and moves the remembered
 * copy on; undo and redo run from the step to Put, which writes inside Replay so that Heard does
 * not record the result. Item lists share the templates TListHistory, TStep and TDiff, with a Kind
 * struct saying how items are reached, compared and shown; the definition keeps whole sets of
 * fields instead.
 */
#include "app/EditHistory.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "animations/AnimationDocument.h"
#include "app/DefinitionDocument.h"
#include "palettes/PaletteDocument.h"
#include "sounds/SoundDocument.h"
#include "sprites/SpriteDocument.h"

// Derived constructors call Remember themselves, since a virtual call from here would not reach
// their override.
TEditHistory::TEditHistory(TDocument& doc) : Doc_(doc) {
  connect(&Doc_, &TDocument::Changed, this, &TEditHistory::Heard);
  // A save marks the stack's current position clean; the connection below passes each move off it
  // or back onto it to the document as its modified flag.
  connect(&Doc_, &TDocument::Saved, &Stack_, &QUndoStack::setClean);
  connect(&Stack_, &QUndoStack::cleanChanged, &Doc_,
          [this](bool clean) { Doc_.SetModified(!clean); });
}

TEditHistory::~TEditHistory() = default;

bool TEditHistory::StartsAfresh(const TDocChange& change) const {
  return change.Kind == TChangeKind::Reset;
}

void TEditHistory::Heard(const TDocChange& change) {
  if (Replaying_ || change.Kind == TChangeKind::Current || change.Kind == TChangeKind::FileName)
    return;
  if (StartsAfresh(change)) {
    // Clearing also makes the stack clean, so a modified document is told it no longer is. A name
    // waiting for a step is dropped with the old history.
    Stack_.clear();
    NextName_.clear();
    Remember();
    return;
  }
  // The name is taken before the comparison, so an announcement that changed nothing still uses it
  // up. Pushing hands the step to the stack, which calls its redo at once.
  if (QUndoCommand* step = Record(TakeName(), change)) Stack_.push(step);
}

void TEditHistory::Replay(const std::function<void()>& apply) {
  Replaying_ = true;
  apply();
  Replaying_ = false;
}

namespace {

bool SameBytes(const QByteArray& a, const QByteArray& b) {
  // Copies that still share one buffer match by pointer and length, so unchanged pictures and
  // sounds need no byte compare; separate buffers are compared by content.
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// "sprite", or "3 sprites".
QString CountedNoun(int n, const char* one) {
  const QString noun = QString::fromLatin1(one);
  return n == 1 ? noun : QStringLiteral("%1 %2s").arg(n).arg(noun);
}

// ---------------------------------------------------------------- what each kind keeps

struct TSpriteKind {
  using Doc = TSpriteDocument;
  using Item = TSFFSprite;
  // The state kept besides the item list. A step holds both sides of it, and a difference here
  // alone is enough to make a step.
  struct Rest {
    std::array<quint8, kSffHeaderSize> Header{};
    qint32 GroupCount = 0;
    bool operator==(const Rest&) const = default;
  };
  static std::vector<Item>& Items(Doc& d) { return d.Sff.Sprites; }
  static Rest GetRest(const Doc& d) { return {d.Sff.Header, d.Sff.GroupCount}; }
  static void SetRest(Doc& d, const Rest& r) {
    d.Sff.Header = r.Header;
    d.Sff.GroupCount = r.GroupCount;
  }
  static bool Same(const Item& a, const Item& b) {
    return a.Header == b.Header && SameBytes(a.Payload, b.Payload);
  }
  static void Show(Doc& d, int at, const Item*) {
    d.Announce(TChangeKind::List);
    d.SetPosition(at);
  }
  static QString Noun(int n) { return CountedNoun(n, "sprite"); }
};

struct TActionKind {
  using Doc = TAnimationDocument;
  using Item = TAIRAction;
  struct Rest {
    bool operator==(const Rest&) const = default;
  };
  static std::vector<Item>& Items(Doc& d) { return d.Air.Actions; }
  static Rest GetRest(const Doc&) { return {}; }
  static void SetRest(Doc&, const Rest&) {}
  static bool Same(const Item& a, const Item& b) { return a == b; }
  // On the frame the step changed.
  static void Show(Doc& d, int at, const Item* was) {
    // Undoing an append to three actions gives `at` = 3 with three left, which becomes 2. With no
    // actions left the upper bound is held at 0, as clamp needs bounds in order.
    d.ShowRestored(std::clamp(at, 0, std::max(0, d.Air.Count() - 1)), was);
  }
  static QString Noun(int n) { return CountedNoun(n, "action"); }
};

struct TSoundKind {
  using Doc = TSoundDocument;
  using Item = TSNDSound;
  struct Rest {
    std::array<quint8, kSndHeaderSize> Header{};
    bool operator==(const Rest&) const = default;
  };
  static std::vector<Item>& Items(Doc& d) { return d.Snd.Sounds; }
  static Rest GetRest(const Doc& d) { return {d.Snd.Header}; }
  static void SetRest(Doc& d, const Rest& r) { d.Snd.Header = r.Header; }
  static bool Same(const Item& a, const Item& b) {
    return a.NextOffset == b.NextOffset && a.Length == b.Length && a.Group == b.Group &&
           a.Sample == b.Sample && SameBytes(a.Data, b.Data);
  }
  static void Show(Doc& d, int at, const Item*) {
    d.Announce(TChangeKind::List);
    d.SetPosition(at);
  }
  static QString Noun(int n) { return CountedNoun(n, "sound"); }
};

struct TPaletteKind {
  using Doc = TPaletteDocument;
  using Item = TPalFiles;
  struct Rest {
    bool operator==(const Rest&) const = default;
  };
  static std::vector<Item>& Items(Doc& d) { return d.Pages; }
  static Rest GetRest(const Doc&) { return {}; }
  static void SetRest(Doc&, const Rest&) {}
  static bool Same(const Item& a, const Item& b) {
    return a.FileName == b.FileName && SameBytes(a.Colors, b.Colors);
  }
  static void Show(Doc& d, int at, const Item*) {
    d.Announce(TChangeKind::Item, at);
    d.SetShown(at);
  }
  static QString Noun(int n) { return CountedNoun(n, "palette"); }
};

// ---------------------------------------------------------------- the steps

// What one edit changed: the items that differ, by position, or the whole lists.
template <class Kind>
struct TDiff {
  using Item = typename Kind::Item;
  struct TItem {
    int Index;
    Item Before, After;
  };
  std::vector<TItem> Items;
  // Set together or not at all; when set, Items stays empty and At marks the first difference.
  std::optional<std::vector<Item>> WholeBefore, WholeAfter;
  typename Kind::Rest RestBefore, RestAfter;

  int At = 0;  // where whole lists start to differ

  bool Empty() const { return Items.empty() && !WholeBefore && RestBefore == RestAfter; }
  int FirstIndex() const { return Items.empty() ? At : Items.front().Index; }
};

template <class Kind>
TDiff<Kind> Compare(const std::vector<typename Kind::Item>& before,
                    const std::vector<typename Kind::Item>& after,
                    const typename Kind::Rest& restBefore, const typename Kind::Rest& restAfter) {
  TDiff<Kind> diff;
  diff.RestBefore = restBefore;
  diff.RestAfter = restAfter;
  // Lists of different length are kept whole. [A, B, C] to [A, C] stops at At = 1, while [A, B] to
  // [A, B, C] runs out of common items and gives At = 2.
  if (before.size() != after.size()) {
    diff.WholeBefore = before;
    diff.WholeAfter = after;
    // Shown from where the lists start to differ.
    const size_t common = std::min(before.size(), after.size());
    while (diff.At < static_cast<int>(common) && Kind::Same(before[diff.At], after[diff.At]))
      ++diff.At;
    return diff;
  }
  // Items are matched by position only, so swapping items 1 and 3 is kept as two changed items.
  // They go in by ascending index, which FirstIndex relies on.
  for (size_t i = 0; i < before.size(); ++i)
    if (!Kind::Same(before[i], after[i]))
      diff.Items.push_back({static_cast<int>(i), before[i], after[i]});
  return diff;
}

// The made-up name of a step: what the list became, or which items changed.
template <class Kind>
QString StepName(const TDiff<Kind>& diff) {
  if (diff.WholeBefore) {
    const int was = static_cast<int>(diff.WholeBefore->size());
    const int is = static_cast<int>(diff.WholeAfter->size());
    // Only the net count shows: a batch that takes five sprites to three reads "Delete 2 sprites",
    // even if it removed three and added one.
    if (is < was) return QStringLiteral("Delete ") + Kind::Noun(was - is);
    if (is > was) return QStringLiteral("Add ") + Kind::Noun(is - was);
    return QStringLiteral("Reorder ") + Kind::Noun(2);
  }
  if (diff.Items.size() == 1) return QStringLiteral("Edit ") + Kind::Noun(1);
  return QStringLiteral("Edit ") + Kind::Noun(static_cast<int>(diff.Items.size()));
}

template <class Kind>
class TListHistory;

template <class Kind>
class TStep : public QUndoCommand {
 public:
  TStep(TListHistory<Kind>& history, TDiff<Kind> diff, const QString& name)
      : QUndoCommand(name), History_(history), Diff_(std::move(diff)) {}
  void undo() override { Apply(false); }
  void redo() override {
    // Pushing the step runs redo once; the edit is already in the document then.
    if (std::exchange(Pushed_, true)) Apply(true);
  }

 private:
  void Apply(bool forward) {
    // A step that no longer fits the document marks itself obsolete, and the stack then deletes
    // it.
    if (!History_.Put(Diff_, forward)) setObsolete(true);
  }
  TListHistory<Kind>& History_;
  TDiff<Kind> Diff_;
  bool Pushed_ = false;
};

template <class Kind>
class TListHistory : public TEditHistory {
 public:
  using Doc = typename Kind::Doc;
  explicit TListHistory(Doc& doc) : TEditHistory(doc), Doc_(doc) { Remember(); }

  // Writes one side of the step into the document. False, and nothing written, when the
  // document no longer has the items the step names.
  bool Put(const TDiff<Kind>& diff, bool forward) {
    std::vector<typename Kind::Item>& items = Kind::Items(Doc_);
    if (diff.WholeBefore) {
      // `from` is the side the document should hold now: for a step that added one sprite to
      // three, redo expects three items and undo four. Only the count is compared.
      const auto& from = forward ? *diff.WholeBefore : *diff.WholeAfter;
      if (from.size() != items.size()) return false;
    } else {
      for (const auto& item : diff.Items)
        if (item.Index >= static_cast<int>(items.size())) return false;
    }
    Replay([&] {
      if (diff.WholeBefore) {
        items = forward ? *diff.WholeAfter : *diff.WholeBefore;
      } else {
        for (const auto& item : diff.Items) items[item.Index] = forward ? item.After : item.Before;
      }
      Kind::SetRest(Doc_, forward ? diff.RestAfter : diff.RestBefore);
      // Heard ignores what a replay announces, so the remembered copy is renewed here; otherwise
      // the next edit would be compared with the state before the undo and take the undo into its
      // own step.
      Remember();
      // Shown where it changed; `was` is the first changed item as it stood before.
      const auto* first = diff.Items.empty() ? nullptr : &diff.Items.front();
      // The pointer goes to the step's own copy, so it stays valid although the document's item
      // has just been overwritten. A whole-list step passes null.
      Kind::Show(Doc_, diff.FirstIndex(),
                 first ? &(forward ? first->Before : first->After) : nullptr);
    });
    return true;
  }

 protected:
  void Remember() override {
    Items_ = Kind::Items(Doc_);
    Rest_ = Kind::GetRest(Doc_);
  }
  QUndoCommand* Record(const QString& name, const TDocChange& change) override {
    const std::vector<typename Kind::Item>& items = Kind::Items(Doc_);
    // An announced edit of one item (a batch of several announces a list change) is compared
    // and remembered alone: a stroke on one sprite of thousands copies nothing else.
    const int at = change.Index;
    // An index of -1, one past the end or a changed item count falls back to comparing the whole
    // list.
    const bool oneItem = change.Kind == TChangeKind::Item && at >= 0 &&
                         at < static_cast<int>(items.size()) && items.size() == Items_.size();
    TDiff<Kind> diff;
    if (oneItem) {
      // Put writes the rest back on every undo and redo, so both sides must be filled here too;
      // default ones would overwrite a header with zeros.
      diff.RestBefore = Rest_;
      diff.RestAfter = Kind::GetRest(Doc_);
      if (!Kind::Same(Items_[at], items[at])) diff.Items.push_back({at, Items_[at], items[at]});
    } else {
      diff = Compare<Kind>(Items_, items, Rest_, Kind::GetRest(Doc_));
    }
    if (diff.Empty()) return nullptr;
    if (oneItem) {
      Items_[at] = items[at];
      Rest_ = diff.RestAfter;
    } else {
      Remember();
    }
    // Made before the diff is moved into the step, which leaves nothing to name it by.
    const QString text = name.isEmpty() ? StepName(diff) : name;
    return new TStep<Kind>(*this, std::move(diff), text);
  }

 private:
  Doc& Doc_;
  std::vector<typename Kind::Item> Items_;
  typename Kind::Rest Rest_;
};

// Palette pages opened or closed are not edits: the history starts afresh.
class TPaletteHistory : public TListHistory<TPaletteKind> {
 public:
  using TListHistory::TListHistory;

 protected:
  // Steps name pages by position, so after a page is opened or closed an old step could write its
  // colours into a different page.
  bool StartsAfresh(const TDocChange& change) const override {
    return change.Kind == TChangeKind::Reset || change.Kind == TChangeKind::List;
  }
};

// The definition's fields, whole: a step holds them before and after.
class TDefinitionHistory : public TEditHistory {
 public:
  explicit TDefinitionHistory(TDefinitionDocument& doc) : TEditHistory(doc), Doc_(doc) {
    Remember();
  }

 protected:
  void Remember() override { Last_ = Doc_.Fields(); }
  QUndoCommand* Record(const QString& name, const TDocChange&) override {
    if (Doc_.Fields() == Last_) return nullptr;
    // Last_ is still the state before the edit here, so Remember has to come after.
    auto* step = new TFieldsStep(*this, Last_, Doc_.Fields(),
                                 name.isEmpty() ? QStringLiteral("Edit definition") : name);
    Remember();
    return step;
  }

 private:
  class TFieldsStep : public QUndoCommand {
   public:
    TFieldsStep(TDefinitionHistory& history, TDefinition before, TDefinition after,
                const QString& name)
        : QUndoCommand(name),
          History_(history),
          Before_(std::move(before)),
          After_(std::move(after)) {}
    void undo() override { History_.Put(Before_); }
    void redo() override {
      if (std::exchange(Pushed_, true)) History_.Put(After_);
    }
    // Typing in one field is one step until another field is edited.
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override {
      const auto* next = static_cast<const TFieldsStep*>(other);
      // The second check spans both steps: Name going "a" to "ab" to "abc" becomes one step from
      // "a" to "abc", while Name and then Author differ in two fields and stay two steps.
      if (!OneFieldApart(After_, next->Before_) || !OneFieldApart(Before_, next->After_))
        return false;
      After_ = next->After_;
      // Typed and taken back: nothing left to undo.
      setObsolete(After_ == Before_);
      return true;
    }

   private:
    // Both differ from the step's start in the same single text field.
    static bool OneFieldApart(const TDefinition& a, const TDefinition& b) {
      int differ = 0;
      // A field added to TDefinition must be listed here too; one left out counts as no
      // difference, and its edits could be merged into an unrelated step.
      for (auto field :
           {&TDefinition::Name, &TDefinition::DisplayName, &TDefinition::Date,
            &TDefinition::MugenVersion, &TDefinition::Author, &TDefinition::PalDefaults,
            &TDefinition::Sprite, &TDefinition::Sound, &TDefinition::Anim, &TDefinition::Cmd,
            &TDefinition::Cns, &TDefinition::St, &TDefinition::StCommon,
            &TDefinition::IntroStoryboard, &TDefinition::EndingStoryboard})
        differ += a.*field != b.*field;
      differ += a.Palettes != b.Palettes;
      differ += a.ExtraStates != b.ExtraStates;
      return differ <= 1;
    }
    TDefinitionHistory& History_;
    TDefinition Before_, After_;
    bool Pushed_ = false;
  };

  void Put(const TDefinition& fields) {
    Replay([&] {
      Doc_.EditFields(fields);
      Remember();
    });
  }

  TDefinitionDocument& Doc_;
  TDefinition Last_;
};

}  // namespace

// Callers own the history through its base type and must keep the document alive longer, since the
// history holds a reference to it.
std::unique_ptr<TEditHistory> NewSpriteHistory(TSpriteDocument& doc) {
  return std::make_unique<TListHistory<TSpriteKind>>(doc);
}
std::unique_ptr<TEditHistory> NewAnimationHistory(TAnimationDocument& doc) {
  return std::make_unique<TListHistory<TActionKind>>(doc);
}
std::unique_ptr<TEditHistory> NewSoundHistory(TSoundDocument& doc) {
  return std::make_unique<TListHistory<TSoundKind>>(doc);
}
std::unique_ptr<TEditHistory> NewPaletteHistory(TPaletteDocument& doc) {
  return std::make_unique<TPaletteHistory>(doc);
}
std::unique_ptr<TEditHistory> NewDefinitionHistory(TDefinitionDocument& doc) {
  return std::make_unique<TDefinitionHistory>(doc);
}
