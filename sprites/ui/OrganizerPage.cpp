#include "sprites/ui/OrganizerPage.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/ui/LangBinding.h"
#include "app/ui/MainForm.h"
#include "sprites/SpriteListModel.h"
#include "sprites/SpriteOps.h"
#include "sprites/ui/SpritePage.h"

TOrganizerPage::TOrganizerPage(TMainForm* main) : Main_(main) {
  setObjectName(QStringLiteral("ORG"));
  Model_ = new TSpriteListModel(&main->Ws().Sprites.Sff, this);
  List_ = new QTableView;
  List_->setObjectName(QStringLiteral("OrgSpr"));
  List_->setModel(Model_);
  List_->setSelectionBehavior(QAbstractItemView::SelectRows);
  List_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List_->verticalHeader()->setDefaultSectionSize(20);
  List_->horizontalHeader()->setStretchLastSection(true);
  // Narrow number columns so all four fit the side panel.
  const int widths[] = {56, 50, 66};
  for (int c = 0; c < 3; ++c) List_->setColumnWidth(c, widths[c]);
  List_->setAlternatingRowColors(true);
  connect(List_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) Main_->SpritePage()->SetPosition(current.row());
          });

  auto* buttons = new QGridLayout;
  auto add = [this, buttons](const char* name, const char* key, const QString& text, int row,
                             int col, auto slot) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    BindHint(b, {QString::fromLatin1(key)});
    connect(b, &QToolButton::clicked, this, slot);
    buttons->addWidget(b, row, col);
  };
  add("MoveUp", "zMoveUp", QStringLiteral("↑"), 0, 0, [this] { MoveBy(-1); });
  add("MoveDown", "zMoveDown", QStringLiteral("↓"), 0, 1, [this] { MoveBy(1); });
  add("Move10Up", "zMove10Up", QStringLiteral("↑10"), 0, 2, [this] { MoveBy(-10); });
  add("Move10Down", "zMove10Down", QStringLiteral("↓10"), 0, 3, [this] { MoveBy(10); });
  add("MoveTop", "zMoveTop", QStringLiteral("⤒"), 1, 0, &TOrganizerPage::MoveToTop);
  add("MoveBot", "zMoveBot", QStringLiteral("⤓"), 1, 1, &TOrganizerPage::MoveToBottom);
  add("AutoOrg", "zAutoOrg", QStringLiteral("A-Z"), 1, 2, &TOrganizerPage::AutoOrgClick);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List_, 1);
  layout->addLayout(buttons);
}

void TOrganizerPage::Activated() {
  Refresh();
}

void TOrganizerPage::Refresh() {
  const TzLang lang(Main_->Ws().LanguageFile);
  Model_->SetTexts(lang.Text(QStringLiteral("zPrev")), lang.Text(QStringLiteral("zPropria")));
  Model_->SetHeaders({lang.Text(QStringLiteral("zGroupNo")), lang.Text(QStringLiteral("zImageNo")),
                      lang.Text(QStringLiteral("zLinkedAt")), lang.Text(QStringLiteral("zPalM"))});
  Model_->Refresh();
  SelectRows({Main_->Ws().Sprites.Position});
}

QList<int> TOrganizerPage::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : List_->selectionModel()->selectedRows()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TOrganizerPage::SelectRows(const QList<int>& rows) {
  QItemSelection selection;
  for (int row : rows)
    selection.select(Model_->index(row, 0), Model_->index(row, Model_->columnCount() - 1));
  List_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (!rows.isEmpty()) {
    List_->selectionModel()->setCurrentIndex(Model_->index(rows.front(), 0),
                                             QItemSelectionModel::NoUpdate);
    List_->scrollTo(Model_->index(rows.front(), 0));
  }
}

namespace {
template <class Move>
void Reorder(TMainForm* main, TSpriteListModel* model, TOrganizerPage* page, Move move) {
  main->SpritePage()->CommitPendingEdits();
  const QList<int> rows = move(page->SelectedRows());
  model->Refresh();
  if (!rows.isEmpty()) main->Ws().Sprites.SetPosition(rows.front());
  // The sprite page's fields now belong to another sprite: read them again before the
  // selection moves the current sprite (which commits them).
  main->SpritePage()->ShowSprite();
  page->SelectRows(rows);
}
}  // namespace

void TOrganizerPage::MoveBy(int by) {
  Reorder(Main_, Model_, this, [this, by](const QList<int>& rows) {
    return MoveRows(Main_->Ws().Sprites.Sff, rows, by);
  });
}

void TOrganizerPage::MoveToTop() {
  Reorder(Main_, Model_, this,
          [this](const QList<int>& rows) { return MoveRowsToTop(Main_->Ws().Sprites.Sff, rows); });
}

void TOrganizerPage::MoveToBottom() {
  Reorder(Main_, Model_, this, [this](const QList<int>& rows) {
    return MoveRowsToBottom(Main_->Ws().Sprites.Sff, rows);
  });
}

void TOrganizerPage::AutoOrgClick() {
  Main_->SpritePage()->CommitPendingEdits();
  AutoOrder(Main_->Ws().Sprites.Sff);
  Main_->Ws().Sprites.SetPosition(0);
  Main_->SpritePage()->ShowSprite();
  Refresh();
}
