#include "animations/ui/ThumbnailPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "animations/AirOps.h"
#include "app/ui/LangBinding.h"
#include "app/ui/MainForm.h"

TThumbnailPanel::TThumbnailPanel(TMainForm* main) : Main_(main) {
  setObjectName(QStringLiteral("AIRPanel"));
  Groups_ = new QComboBox;
  Groups_->setObjectName(QStringLiteral("AIRItems"));
  Groups_->setMinimumWidth(90);
  connect(Groups_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (!text.isEmpty()) ShowGroup(text.toInt());
  });
  List_ = new QListWidget;
  List_->setObjectName(QStringLiteral("AIRList"));
  List_->setViewMode(QListView::IconMode);
  List_->setIconSize(QSize(68, 68));
  List_->setGridSize(QSize(80, 92));
  List_->setFlow(QListView::LeftToRight);
  List_->setWrapping(false);
  List_->setMovement(QListView::Static);
  List_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List_->setFixedHeight(112);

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

void TThumbnailPanel::Refresh() {
  const QSignalBlocker quiet(Groups_);
  Groups_->clear();
  Groups_->addItems(GroupNumbers(Main_->Ws().Sprites.Sff));
  Groups_->setCurrentIndex(Groups_->count() > 0 ? 0 : -1);
  if (Groups_->count() > 0)
    ShowGroup(Groups_->currentText().toInt());
  else
    List_->clear();
}

int TThumbnailPanel::Group() const {
  return Groups_->currentIndex() >= 0 ? Groups_->currentText().toInt() : -1;
}

void TThumbnailPanel::ShowGroup(int group) {
  List_->clear();
  const TSpriteDocument& doc = Main_->Ws().Sprites;
  // Past the budget the remaining thumbnails stay blank, and the status bar says why.
  TPictureBudget budget;
  QString refused;
  for (int i = 0; i < doc.Count(); ++i) {
    const TSFFSprite& s = doc.Sff.Sprites[i];
    if (s.Group() != group) continue;
    QImage picture;
    if (refused.isEmpty()) {
      try {
        budget.Draw(doc.Sff, i);
        picture = doc.Sff.DisplayImage(i, doc.CurrentPalette);
      } catch (const ESFFError& e) {
        refused = QString::fromUtf8(e.what());
        Main_->SetStatus(1, refused);
      }
    }
    auto* item = new QListWidgetItem(QString::number(s.Image()), List_);
    item->setIcon(QIcon(QPixmap::fromImage(Thumbnail(picture))));
    item->setData(Qt::UserRole, s.Image());
  }
}

QList<QPair<int, int>> TThumbnailPanel::Items(bool selectedOnly) const {
  QList<QPair<int, int>> items;
  const int group = Group();
  for (int row = 0; row < List_->count(); ++row) {
    const QListWidgetItem* item = List_->item(row);
    if (!selectedOnly || item->isSelected())
      items.append({group, item->data(Qt::UserRole).toInt()});
  }
  return items;
}
