/*
 * Lists the sprites of one group as thumbnails and turns the selected ones, or the whole group,
 * into signals for adding frames or making an action. Choosing a group rebuilds the list, and the
 * pictures are painted in a separate pass, so they can be renewed without losing items or
 * selection. KeepChosen copies the selection to the sprite document after each rebuild and each
 * selection change. Changes in that document drive the updates, and what they do depends on
 * whether the animation page is showing.
 */
#include "animations/ui/ThumbnailPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "animations/AirOps.h"
#include "app/Workspace.h"
#include "app/ui/LangBinding.h"
#include "app/ui/Shell.h"

namespace {

// Where an item's sprite is in the archive.
constexpr int kSpriteIndexRole = Qt::UserRole + 1;

}  // namespace

TThumbnailPanel::TThumbnailPanel(TShell* shell) : Shell_(shell) {
  setObjectName(QStringLiteral("AIRPanel"));
  Groups_ = new QComboBox;
  Groups_->setObjectName(QStringLiteral("AIRItems"));
  Groups_->setMinimumWidth(90);
  connect(Groups_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    // Clearing the box sends an empty text, which toInt would turn into 0 and so into a request
    // for group 0.
    if (!text.isEmpty()) ShowGroup(text.toInt());
  });
  List_ = new QListWidget;
  List_->setObjectName(QStringLiteral("AIRList"));
  List_->setViewMode(QListView::IconMode);
  List_->setIconSize(QSize(68, 68));
  List_->setGridSize(QSize(80, 92));
  List_->setFlow(QListView::LeftToRight);
  // The items stay in one row that scrolls sideways; the fixed height leaves 20 pixels beyond the
  // 92-pixel cell.
  List_->setWrapping(false);
  List_->setMovement(QListView::Static);
  List_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List_->setFixedHeight(112);
  connect(List_, &QListWidget::itemSelectionChanged, this, &TThumbnailPanel::KeepChosen);
  connect(&shell->Ws().Sprites, &TDocument::Changed, this, &TThumbnailPanel::SpritesChanged);

  // The slot is taken as auto because each button passes a lambda of its own type.
  auto button = [this](const char* name, const char* key, const char* text, auto slot) {
    auto* b = Named(new QToolButton, name, key);
    b->setText(QString::fromLatin1(text));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QToolButton::clicked, this, slot);
    return b;
  };
  auto* commands = new QVBoxLayout;
  commands->addWidget(Groups_);
  commands->addWidget(
      button("AddAIR", "zAddAIR", "Add to Animation", [this] { emit AddFrames(Items(true)); }));
  commands->addWidget(button("AddGAIR", "zAddGAIR", "Add Group to Animation",
                             [this] { emit AddFrames(Items(false)); }));
  commands->addWidget(button("NewSBG", "zNewSBG", "New Action with Selected",
                             [this] { emit NewAction(Items(true), Group()); }));
  commands->addWidget(button("NewBG", "zNewBG", "New Action with Group",
                             [this] { emit NewAction(Items(false), Group()); }));
  commands->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(commands);
  layout->addWidget(List_, 1);
}

void TThumbnailPanel::SpritesChanged(const TDocChange& change) {
  // The panel is seen on the animation page only; elsewhere it drops what it lists, and
  // the page fills it again when it is shown.
  const bool shown = Shell_->CurrentPage() == TPageButton::Air;
  switch (change.Kind) {
    // Either kind may change which sprites exist or where they are, and the items hold archive
    // positions, so the list is built anew.
    case TChangeKind::Reset:
    case TChangeKind::List:
      if (shown)
        Refresh();
      else
        Clear();
      break;
    // Only pictures are redrawn here, so the chosen group and the selection survive.
    case TChangeKind::Item:
      if (shown) PaintPictures();
      break;
    case TChangeKind::Current:
    case TChangeKind::FileName:
      break;
  }
}

void TThumbnailPanel::Refresh() {
  // With signals on, clearing and filling the box would already call ShowGroup. Blocked, the group
  // is shown once, by the direct call below.
  const QSignalBlocker quiet(Groups_);
  Groups_->clear();
  Groups_->addItems(GroupNumbers(Shell_->Ws().Sprites.Sff));
  Groups_->setCurrentIndex(Groups_->count() > 0 ? 0 : -1);
  if (Groups_->count() > 0) {
    ShowGroup(Groups_->currentText().toInt());
  } else {
    List_->clear();
    // Clearing the list resets its selection without a selection signal, so the document's choice
    // has to be emptied by this call.
    KeepChosen();
  }
}

void TThumbnailPanel::Clear() {
  {
    const QSignalBlocker quiet(Groups_);
    Groups_->clear();
  }
  List_->clear();
  KeepChosen();
}

int TThumbnailPanel::Group() const {
  // -1 stands for no group, since an empty box's text would read as group 0.
  return Groups_->currentIndex() >= 0 ? Groups_->currentText().toInt() : -1;
}

void TThumbnailPanel::ShowGroup(int group) {
  List_->clear();
  const TSpriteDocument& doc = Shell_->Ws().Sprites;
  for (int i = 0; i < doc.Count(); ++i) {
    const TSFFSprite& s = doc.Sff.Sprites[i];
    if (s.Group() != group) continue;
    // Passing List_ to the constructor adds the item to the list, which then owns it.
    auto* item = new QListWidgetItem(QString::number(s.Image()), List_);
    item->setData(Qt::UserRole, s.Image());
    // Two numbers are kept per item: Items reports the image number, while PaintPictures needs the
    // position in the archive.
    item->setData(kSpriteIndexRole, i);
  }
  PaintPictures();
  KeepChosen();
}

void TThumbnailPanel::PaintPictures() {
  const TSpriteDocument& doc = Shell_->Ws().Sprites;
  // Past the budget the remaining thumbnails stay blank, and the status bar says why.
  TPictureBudget budget;
  QString refused;
  for (int row = 0; row < List_->count(); ++row) {
    QListWidgetItem* item = List_->item(row);
    const int at = item->data(kSpriteIndexRole).toInt();
    QImage picture;
    // After the first refusal nothing more is drawn, but the loop runs on so that the remaining
    // rows get a blank picture instead of keeping an old one. The range test covers positions the
    // archive no longer has.
    if (refused.isEmpty() && at >= 0 && at < doc.Count()) {
      try {
        budget.Draw(doc.Sff, at);
        picture = doc.Sff.DisplayImage(at, doc.CurrentPalette);
      } catch (const ESFFError& e) {
        refused = QString::fromUtf8(e.what());
        // Sent once per pass, because a filled refused keeps later rows out of this block.
        Shell_->SetStatus(1, refused);
      }
    }
    item->setIcon(QIcon(QPixmap::fromImage(Thumbnail(picture))));
  }
}

void TThumbnailPanel::KeepChosen() {
  Shell_->Ws().Sprites.Chosen = Items(true);
}

QList<QPair<int, int>> TThumbnailPanel::Items(bool selectedOnly) const {
  QList<QPair<int, int>> items;
  // One group number serves all rows, as ShowGroup fills the list from a single group.
  const int group = Group();
  for (int row = 0; row < List_->count(); ++row) {
    const QListWidgetItem* item = List_->item(row);
    if (!selectedOnly || item->isSelected())
      items.append({group, item->data(Qt::UserRole).toInt()});
  }
  return items;
}
