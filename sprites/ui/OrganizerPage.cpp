#include "sprites/ui/OrganizerPage.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/ui/LangBinding.h"
#include "app/ui/MainForm.h"
#include "sounds/SoundListModel.h"
#include "sounds/SoundOps.h"
#include "sounds/ui/SoundPage.h"
#include "sprites/SpriteListModel.h"
#include "sprites/SpriteOps.h"
#include "sprites/ui/SpritePage.h"

namespace {

QTableView* ListView(const char* name, QAbstractItemModel* model) {
  auto* view = new QTableView;
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->verticalHeader()->setDefaultSectionSize(20);
  view->horizontalHeader()->setStretchLastSection(true);
  view->setAlternatingRowColors(true);
  return view;
}

}  // namespace

TOrganizerPage::TOrganizerPage(TMainForm* main) : Main_(main) {
  setObjectName(QStringLiteral("ORG"));
  Model_ = new TSpriteListModel(&main->Ws().Sprites.Sff, this);
  List_ = ListView("OrgSpr", Model_);
  // Narrow number columns so all four fit the side panel.
  const int widths[] = {56, 50, 66};
  for (int c = 0; c < 3; ++c) List_->setColumnWidth(c, widths[c]);
  connect(List_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) Main_->SpritePage()->SetPosition(current.row());
          });
  SoundModel_ = new TSoundListModel(&main->Ws().Sounds.Snd, this);
  SoundList_ = ListView("OrgSnd", SoundModel_);
  for (int c = 0; c < 2; ++c) SoundList_->setColumnWidth(c, 70);
  connect(SoundList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid()) return;
            Main_->SoundPage()->CommitNumbers();
            Main_->SoundPage()->SelectSound(current.row());
          });

  Kind_ = new QTabBar;
  Kind_->setObjectName(QStringLiteral("OrgKind"));
  Kind_->addTab(QStringLiteral("Sprites"));
  Kind_->addTab(QStringLiteral("Sounds"));
  BindItems(Kind_, {QStringLiteral("zSprites"), QStringLiteral("zSounds")});
  Lists_ = new QStackedWidget;
  Lists_->addWidget(List_);
  Lists_->addWidget(SoundList_);
  connect(Kind_, &QTabBar::currentChanged, Lists_, &QStackedWidget::setCurrentIndex);

  auto* buttons = new QGridLayout;
  auto add = [this, buttons](const char* name, const char* key, const QString& text, int row,
                             int col, auto slot) {
    buttons->addWidget(PageButton(this, name, text, key, slot), row, col);
  };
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
  Refresh();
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

void TOrganizerPage::Refresh() {
  const TzLang lang(Main_->Ws().LanguageFile);
  Model_->SetTexts(lang.Text(QStringLiteral("zPrev")), lang.Text(QStringLiteral("zPropria")));
  Model_->SetHeaders({lang.Text(QStringLiteral("zGroupNo")), lang.Text(QStringLiteral("zImageNo")),
                      lang.Text(QStringLiteral("zLinkedAt")), lang.Text(QStringLiteral("zPalM"))});
  Model_->Refresh();
  SoundModel_->SetHeaders({lang.Text(QStringLiteral("zGroupNo")),
                           lang.Text(QStringLiteral("zSoundNo")), QStringLiteral("Bytes")});
  const TList shown = Shown();
  Show(kSprites);
  SelectRows({Main_->Ws().Sprites.Position});
  Show(shown);
  RefreshSounds();
}

void TOrganizerPage::RefreshSounds() {
  SoundModel_->Refresh();
  const TList shown = Shown();
  Show(kSounds);
  SelectRows({Main_->SoundPage()->Position()});
  Show(shown);
}

QList<int> TOrganizerPage::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : ShownView()->selectionModel()->selectedRows())
    rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TOrganizerPage::SelectRows(const QList<int>& rows) {
  QTableView* view = ShownView();
  QAbstractItemModel* model = view->model();
  QItemSelection selection;
  for (int row : rows)
    selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
  // Selecting must not make a row current through the signal: the caller has already
  // chosen the current sprite or sound.
  const QSignalBlocker blocker(view->selectionModel());
  view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (!rows.isEmpty()) {
    view->selectionModel()->setCurrentIndex(model->index(rows.front(), 0),
                                            QItemSelectionModel::NoUpdate);
    view->scrollTo(model->index(rows.front(), 0));
  }
  view->viewport()->update();
}

template <class Move>
void TOrganizerPage::Reorder(Move move) {
  if (Shown() == kSounds) {
    TSoundPage* page = Main_->SoundPage();
    if (!page->CommitNumbers()) return;
    const QList<int> rows = move(page, SelectedRows());
    SoundModel_->Refresh();
    // The page's boxes now belong to another sound: show the moved one before anything
    // commits them.
    page->SelectSound(rows.isEmpty() ? page->Position() : rows.front());
    SelectRows(rows);
    return;
  }
  Main_->SpritePage()->CommitPendingEdits();
  const QList<int> rows = move(nullptr, SelectedRows());
  Model_->Refresh();
  if (!rows.isEmpty()) Main_->Ws().Sprites.SetPosition(rows.front());
  // The sprite page's fields now belong to another sprite: read them again before the
  // selection moves the current sprite (which commits them).
  Main_->SpritePage()->ShowSprite();
  SelectRows(rows);
}

void TOrganizerPage::MoveBy(int by) {
  Reorder([this, by](TSoundPage* sounds, const QList<int>& rows) {
    return sounds ? MoveSounds(Main_->Ws().Sounds.Snd, rows, by)
                  : MoveRows(Main_->Ws().Sprites.Sff, rows, by);
  });
}

void TOrganizerPage::MoveToTop() {
  Reorder([this](TSoundPage* sounds, const QList<int>& rows) {
    return sounds ? MoveSoundsToTop(Main_->Ws().Sounds.Snd, rows)
                  : MoveRowsToTop(Main_->Ws().Sprites.Sff, rows);
  });
}

void TOrganizerPage::MoveToBottom() {
  Reorder([this](TSoundPage* sounds, const QList<int>& rows) {
    return sounds ? MoveSoundsToBottom(Main_->Ws().Sounds.Snd, rows)
                  : MoveRowsToBottom(Main_->Ws().Sprites.Sff, rows);
  });
}

void TOrganizerPage::AutoOrgClick() {
  if (Shown() == kSounds) {
    if (!Main_->SoundPage()->CommitNumbers()) return;
    AutoOrderSounds(Main_->Ws().Sounds.Snd);
    Main_->SoundPage()->SelectSound(0);
    RefreshSounds();
    return;
  }
  Main_->SpritePage()->CommitPendingEdits();
  AutoOrder(Main_->Ws().Sprites.Sff);
  Main_->Ws().Sprites.SetPosition(0);
  Main_->SpritePage()->ShowSprite();
  Refresh();
}
