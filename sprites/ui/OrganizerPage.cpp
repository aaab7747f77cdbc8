/*
 * Shows the sprites and the sounds as two tables, one at a time, and changes their order. Choosing
 * a row sets the position in the matching document, and a change in a document comes back through
 * its Changed signal to update the table; a flag and blocked signals keep these two directions
 * from chasing each other. The move buttons all pass through Reorder, which stores pending edits,
 * moves the data, announces the new list and only then selects the moved rows again. Sprite
 * changes that arrive while the page is hidden are just noted, and caught up with in Activated.
 */
#include "sprites/ui/OrganizerPage.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/LangBinding.h"
#include "app/ui/Shell.h"
#include "sounds/SoundListModel.h"
#include "sounds/SoundOps.h"
#include "sprites/SpriteListModel.h"
#include "sprites/SpriteOps.h"

namespace {

// The view is returned without a parent, and the stacked widget takes it over later. The model is
// set here, so the selection model callers connect to already exists.
QTableView* ListView(const char* name, QAbstractItemModel* model) {
  auto* view = new QTableView;
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows can be selected, so that they can be moved together.
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->verticalHeader()->setDefaultSectionSize(20);
  view->horizontalHeader()->setStretchLastSection(true);
  view->setAlternatingRowColors(true);
  return view;
}

}  // namespace

TOrganizerPage::TOrganizerPage(TShell* shell) : Shell_(shell) {
  setObjectName(QStringLiteral("ORG"));
  Model_ = new TSpriteListModel(&shell->Ws().Sprites.Sff, this);
  List_ = ListView("OrgSpr", Model_);
  // Narrow number columns so all four fit the side panel.
  const int widths[] = {56, 50, 66};
  // The fourth column gets no width, as the last one stretches over what is left.
  for (int c = 0; c < 3; ++c) List_->setColumnWidth(c, widths[c]);
  connect(List_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid()) return;
            // Marks the change as coming from this list, so the Changed handler below does not
            // select the row again. The old value returns when the handler ends.
            const QScopedValueRollback choosing(Choosing_, true);
            // Typed values belong to the sprite that was shown, so they are stored before the
            // position moves on.
            Shell_->CommitPendingEdits();
            Shell_->Ws().Sprites.SetPosition(current.row());
          });
  SoundModel_ = new TSoundListModel(&shell->Ws().Sounds.Snd, this);
  SoundList_ = ListView("OrgSnd", SoundModel_);
  for (int c = 0; c < 2; ++c) SoundList_->setColumnWidth(c, 70);
  connect(SoundList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid()) return;
            const QScopedValueRollback choosing(Choosing_, true);
            Shell_->CommitPendingEdits();
            Shell_->Ws().Sounds.SetPosition(current.row());
          });
  // The lists follow their documents; a row the user chose here is already selected.
  connect(&shell->Ws().Sprites, &TDocument::Changed, this, [this](const TDocChange& change) {
    if (Choosing_ || change.Kind == TChangeKind::FileName) return;
    // A new position leaves the rows as they are, so moving the selection is enough and the model
    // need not be read again.
    if (change.Kind == TChangeKind::Current) {
      SelectRowsIn(List_, {Shell_->Ws().Sprites.Position});
      return;
    }
    // While the page is hidden the flag stands in for the refresh, so a run of edits elsewhere
    // costs one refresh when the page is next opened.
    SpritesStale_ = true;
    if (isVisible()) Refresh();
  });
  connect(&shell->Ws().Sounds, &TDocument::Changed, this, [this](const TDocChange& change) {
    if (Choosing_ || change.Kind == TChangeKind::FileName) return;
    if (change.Kind == TChangeKind::Current) {
      SelectRowsIn(SoundList_, {Shell_->Ws().Sounds.Position()});
      return;
    }
    // Sounds have no such flag: their list is refreshed at once, visible or not.
    RefreshSounds();
  });

  Kind_ = new QTabBar;
  Kind_->setObjectName(QStringLiteral("OrgKind"));
  Kind_->addTab(QStringLiteral("Sprites"));
  Kind_->addTab(QStringLiteral("Sounds"));
  // The texts are matched to the tabs by position.
  BindItems(Kind_, {QStringLiteral("zSprites"), QStringLiteral("zSounds")});
  // The views are added in the order of the tabs, because the tab index is passed on unchanged: 0
  // for sprites, 1 for sounds. Shown and Show depend on the same numbers.
  Lists_ = new QStackedWidget;
  Lists_->addWidget(List_);
  Lists_->addWidget(SoundList_);
  connect(Kind_, &QTabBar::currentChanged, Lists_, &QStackedWidget::setCurrentIndex);

  auto* buttons = new QGridLayout;
  // The slot may be a lambda or a member function, hence the auto parameter.
  auto add = [this, buttons](const char* name, const char* key, const QString& text, int row,
                             int col, auto slot) {
    buttons->addWidget(PageButton(this, name, text, key, slot), row, col);
  };
  // Negative steps go towards the top of the list.
  add("MoveUp", "zMoveUp", QStringLiteral("↑"), 0, 0, [this] { MoveBy(-1); });
  add("MoveDown", "zMoveDown", QStringLiteral("↓"), 0, 1, [this] { MoveBy(1); });
  add("Move10Up", "zMove10Up", QStringLiteral("↑10"), 0, 2, [this] { MoveBy(-10); });
  add("Move10Down", "zMove10Down", QStringLiteral("↓10"), 0, 3, [this] { MoveBy(10); });
  add("MoveTop", "zMoveTop", QStringLiteral("⤒"), 1, 0, &TOrganizerPage::MoveToTop);
  add("MoveBot", "zMoveBot", QStringLiteral("⤓"), 1, 1, &TOrganizerPage::MoveToBottom);
  add("AutoOrg", "zAutoOrg", QStringLiteral("A-Z"), 1, 2, &TOrganizerPage::AutoOrgClick);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Kind_);
  layout->addWidget(Lists_, 1);
  layout->addLayout(buttons);
}

void TOrganizerPage::Activated() {
  if (SpritesStale_) Refresh();
}

TOrganizerPage::TList TOrganizerPage::Shown() const {
  return Kind_->currentIndex() == 1 ? kSounds : kSprites;
}

void TOrganizerPage::Show(TList list) {
  Kind_->setCurrentIndex(list == kSounds ? 1 : 0);
}

QTableView* TOrganizerPage::ShownView() const {
  return Shown() == kSounds ? SoundList_ : List_;
}

void TOrganizerPage::ApplyLanguage() {
  const TzLang& lang = Shell_->Ws().Lang();
  Model_->SetTexts(lang.Text(QStringLiteral("zPrev")), lang.Text(QStringLiteral("zPropria")));
  Model_->SetHeaders({lang.Text(QStringLiteral("zGroupNo")), lang.Text(QStringLiteral("zImageNo")),
                      lang.Text(QStringLiteral("zLinkedAt")), lang.Text(QStringLiteral("zPalM"))});
  SoundModel_->SetHeaders({lang.Text(QStringLiteral("zGroupNo")),
                           lang.Text(QStringLiteral("zSoundNo")), QStringLiteral("Bytes")});
  // The number columns stay narrow, but never narrower than their titles.
  for (QTableView* view : {List_, SoundList_}) {
    QHeaderView* header = view->horizontalHeader();
    // Stops before the last column, which stretches. Widths only grow: a column of 56 whose title
    // needs 64 becomes 64, and it stays there when a later language has a shorter title.
    for (int column = 0; column + 1 < header->count(); ++column)
      view->setColumnWidth(column,
                           std::max(view->columnWidth(column), header->sectionSizeHint(column)));
  }
}

void TOrganizerPage::Refresh() {
  ApplyLanguage();
  // The model is read again before the selection is set, since the position may point to a row it
  // did not have before.
  Model_->Refresh();
  SpritesStale_ = false;
  SelectRowsIn(List_, {Shell_->Ws().Sprites.Position});
  RefreshSounds();
}

void TOrganizerPage::RefreshSounds() {
  SoundModel_->Refresh();
  SelectRowsIn(SoundList_, {Shell_->Ws().Sounds.Position()});
}

QList<int> TOrganizerPage::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : ShownView()->selectionModel()->selectedRows())
    rows << index.row();
  // Qt gives the selected rows in no promised order; the move functions get them ascending.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TOrganizerPage::SelectRows(const QList<int>& rows) {
  SelectRowsIn(ShownView(), rows);
}

// Selects the rows across all columns and makes the first one current. An empty list clears the
// selection and leaves the current row alone.
void TOrganizerPage::SelectRowsIn(QTableView* view, const QList<int>& rows) {
  QAbstractItemModel* model = view->model();
  QItemSelection selection;
  for (int row : rows)
    selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
  // Selecting must not make a row current through the signal: the caller has already
  // chosen the current sprite or sound.
  const QSignalBlocker blocker(view->selectionModel());
  view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (!rows.isEmpty()) {
    // NoUpdate moves the current row without touching the selection, which would otherwise shrink
    // to one row.
    view->selectionModel()->setCurrentIndex(model->index(rows.front(), 0),
                                            QItemSelectionModel::NoUpdate);
    view->scrollTo(model->index(rows.front(), 0));
  }
  // The view does not hear of the new selection while the signals are blocked, so it is told to
  // repaint here.
  view->viewport()->update();
}

// Holds the steps the moves have in common. The function passed in gets which list is shown and
// its selected rows, moves the data, and returns the rows where they ended up.
template <class Move>
void TOrganizerPage::Reorder(Move move) {
  // Typed numbers are stored first: they belong to the sound or sprite shown before the move.
  if (!Shell_->CommitPendingEdits()) return;
  const bool sounds = Shown() == kSounds;
  // Sprites have a further condition that sounds do not; both checks come before anything is
  // moved.
  if (!sounds && Shell_->SpriteEditRefused()) return;
  const QList<int> rows = move(sounds, SelectedRows());
  if (sounds) {
    TSoundDocument& doc = Shell_->Ws().Sounds;
    // The batch covers the announcement and the new position, and ends with this block, before the
    // rows are selected below.
    const TDocument::TBatch batch(doc);
    doc.Announce(TChangeKind::List);
    doc.SetPosition(rows.isEmpty() ? doc.Position() : rows.front());
  } else {
    TSpriteDocument& doc = Shell_->Ws().Sprites;
    const TDocument::TBatch batch(doc);
    doc.Announce(TChangeKind::List);
    if (!rows.isEmpty()) doc.SetPosition(rows.front());
  }
  // Has to come last: the Changed handlers select just the current row, and this brings back the
  // whole moved set, ready for another press of the button.
  SelectRows(rows);
}

// Moves the selected rows by the given number of places. Sprites also need the current palette for
// this, sounds do not.
void TOrganizerPage::MoveBy(int by) {
  Reorder([this, by](bool sounds, const QList<int>& rows) {
    return sounds
               ? MoveSounds(Shell_->Ws().Sounds.Snd, rows, by)
               : MoveRows(Shell_->Ws().Sprites.Sff, rows, by, Shell_->Ws().Sprites.CurrentPalette);
  });
}

void TOrganizerPage::MoveToTop() {
  Reorder([this](bool sounds, const QList<int>& rows) {
    return sounds
               ? MoveSoundsToTop(Shell_->Ws().Sounds.Snd, rows)
               : MoveRowsToTop(Shell_->Ws().Sprites.Sff, rows, Shell_->Ws().Sprites.CurrentPalette);
  });
}

void TOrganizerPage::MoveToBottom() {
  Reorder([this](bool sounds, const QList<int>& rows) {
    return sounds ? MoveSoundsToBottom(Shell_->Ws().Sounds.Snd, rows)
                  : MoveRowsToBottom(Shell_->Ws().Sprites.Sff, rows,
                                     Shell_->Ws().Sprites.CurrentPalette);
  });
}

// Sorts the whole list whatever is selected, so it does without Reorder: there are no moved rows
// to follow, and the position goes back to the first entry.
void TOrganizerPage::AutoOrgClick() {
  if (!Shell_->CommitPendingEdits()) return;
  if (Shown() == kSounds) {
    TSoundDocument& doc = Shell_->Ws().Sounds;
    AutoOrderSounds(doc.Snd);
    const TDocument::TBatch batch(doc);
    doc.Announce(TChangeKind::List);
    doc.SetPosition(0);
    return;
  }
  if (Shell_->SpriteEditRefused()) return;
  TSpriteDocument& doc = Shell_->Ws().Sprites;
  AutoOrder(doc.Sff, doc.CurrentPalette);
  const TDocument::TBatch batch(doc);
  doc.Announce(TChangeKind::List);
  doc.SetPosition(0);
}
