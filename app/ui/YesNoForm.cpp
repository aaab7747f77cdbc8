/*
 * Builds one dialog holding six buttons and shows a different subset for each question. Both
 * asking methods first choose the visible buttons and the default one, then let Layout set the
 * texts, icon, size and position, and last run exec(), whose result code tells which way the user
 * answered. The form can be asked again and again, so each call sets anew what an earlier one may
 * have changed.
 */
#include "app/ui/YesNoForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/LangBinding.h"

namespace {
// The results of the three-way question beside Accepted and Rejected (Cancel).
constexpr int kSaved = 2;
constexpr int kDiscarded = 3;
}  // namespace

TYesNoForm::TYesNoForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("YesNoForm"));
  Icon_ = new QLabel(this);
  Icon_->setObjectName(QStringLiteral("Icone"));
  // Keeps the icon beside the first line when the text runs to several.
  Icon_->setAlignment(Qt::AlignTop);
  Text_ = new QLabel(this);
  Text_->setObjectName(QStringLiteral("Texto"));
  Text_->setWordWrap(true);
  Text_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto make = [this](const char* name, const char* key, const char* caption) {
    return Named(new QPushButton(QString::fromLatin1(caption), this), name, key);
  };
  Yes_ = make("YesBut", "zYes", "&Yes");
  No_ = make("NoBut", "zNo", "&No");
  OK_ = make("OKBut", "zOK", "OK");
  Cancel_ = make("CancelBut", "zCancel", "Cancel");
  Save_ = make("SaveBut", "zSave", "&Save");
  Discard_ = make("DiscardBut", "zDiscard", "&Discard");
  // Codes 2 and 3 stay clear of QDialog's Rejected (0) and Accepted (1), so the switch after
  // exec() can tell them from Cancel.
  connect(Save_, &QPushButton::clicked, this, [this] { done(kSaved); });
  connect(Discard_, &QPushButton::clicked, this, [this] { done(kDiscarded); });
  connect(Yes_, &QPushButton::clicked, this, &QDialog::accept);
  connect(OK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(No_, &QPushButton::clicked, this, &QDialog::reject);
  connect(Cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(Icon_);
  top->addWidget(Text_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // Hidden buttons take no room in the row, so one fixed order serves all the sets.
  for (QPushButton* b : {Save_, Discard_, Yes_, No_, OK_, Cancel_}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addLayout(buttons);
}

// Escape or closing the box gives false, even when OK is the only button.
bool TYesNoForm::Ask(const QString& title, const QString& text, int kind) {
  Save_->hide();
  Discard_->hide();
  Yes_->setVisible(kind == kYesNo);
  No_->setVisible(kind == kYesNo);
  OK_->setVisible(kind != kYesNo);
  Cancel_->setVisible(kind == kOKCancel);
  (kind == kYesNo ? Yes_ : OK_)->setDefault(true);
  Layout(title, text, kind != kOK);
  return exec() == QDialog::Accepted;
}

TYesNoForm::TChoice TYesNoForm::AskSaveDiscardCancel(const QString& title, const QString& text,
                                                     const QString& saveCaption,
                                                     const QString& discardCaption) {
  for (QPushButton* b : {Yes_, No_, OK_}) b->hide();
  for (QPushButton* b : {Save_, Discard_, Cancel_}) b->show();
  // Captions passed in hold for this question only: the current ones are kept here and the guard
  // puts them back on every return. An empty argument leaves the button's own caption.
  const QString save = Save_->text(), discard = Discard_->text();
  if (!saveCaption.isEmpty()) Save_->setText(saveCaption);
  if (!discardCaption.isEmpty()) Discard_->setText(discardCaption);
  const auto captionsBack = qScopeGuard([&] {
    Save_->setText(save);
    Discard_->setText(discard);
  });
  Save_->setDefault(true);
  Layout(title, text, true);
  switch (exec()) {
    case kSaved:
      return TChoice::Save;
    case kDiscarded:
      return TChoice::Discard;
    default:
      return TChoice::Cancel;
  }
}

// Call this after the buttons are shown or hidden, since adjustSize() measures only the visible
// ones.
void TYesNoForm::Layout(const QString& title, const QString& text, bool question) {
  setWindowTitle(title);
  Text_->setText(text);
  // A question asks; a notice only tells.
  Icon_->setPixmap(style()
                       ->standardIcon(question ? QStyle::SP_MessageBoxQuestion
                                               : QStyle::SP_MessageBoxInformation)
                       .pixmap(32, 32));
  // A wrapped label does not tell the layout how tall it gets: give it the width it will have
  // and the height its lines need there, so no line is cut off.
  const int widest = screen() ? screen()->availableGeometry().width() / 2 : 560;
  // Measures the widest wrapped line, in a box tall enough not to limit it. On a 1920-pixel-wide
  // area the limit is 960: a 500-pixel line gives 502, a 100-pixel one is raised to 320. The max()
  // keeps the upper bound of clamp from falling below 320 on a narrow screen.
  const QRect natural = Text_->fontMetrics().boundingRect(
      QRect(0, 0, std::max(320, widest), 100000), Qt::TextWordWrap | Qt::TextExpandTabs, text);
  const int width = std::clamp(natural.width() + 2, 320, std::max(320, widest));
  Text_->setFixedWidth(width);
  Text_->setMinimumHeight(Text_->heightForWidth(width));
  adjustSize();
  // Centring needs the final size, so it follows adjustSize(): a 400 by 200 box on a 1920 by 1080
  // area goes to (760, 440).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}
