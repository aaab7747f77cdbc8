#include "app/ui/YesNoForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "app/ui/LangBinding.h"

TYesNoForm::TYesNoForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("YesNoForm"));
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  Text_ = new QLabel(this);
  Text_->setObjectName(QStringLiteral("Texto"));
  Text_->setWordWrap(true);
  Text_->setMinimumWidth(320);
  Text_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto make = [this](const char* name, const char* key, const char* caption) {
    return Named(new QPushButton(QString::fromLatin1(caption), this), name, key);
  };
  Yes_ = make("YesBut", "zYes", "&Yes");
  No_ = make("NoBut", "zNo", "&No");
  OK_ = make("OKBut", "zOK", "OK");
  Cancel_ = make("CancelBut", "zCancel", "Cancel");
  connect(Yes_, &QPushButton::clicked, this, &QDialog::accept);
  connect(OK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(No_, &QPushButton::clicked, this, &QDialog::reject);
  connect(Cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addWidget(Text_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {Yes_, No_, OK_, Cancel_}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addLayout(buttons);
}

bool TYesNoForm::Ask(const QString& title, const QString& text, int kind) {
  setWindowTitle(title);
  Text_->setText(text);
  Yes_->setVisible(kind == kYesNo);
  No_->setVisible(kind == kYesNo);
  OK_->setVisible(kind != kYesNo);
  Cancel_->setVisible(kind == kOKCancel);
  (kind == kYesNo ? Yes_ : OK_)->setDefault(true);
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  return exec() == QDialog::Accepted;
}
