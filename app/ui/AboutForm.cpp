/*
 * Builds the About dialog in its constructor and keeps one label up to date with the program's
 * memory use. The texts are bound to language keys first and filled in from the language file once
 * the layout stands. From then on a timer drives the memory label every half second.
 */
#include "app/ui/AboutForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/Platform.h"
#include "app/ui/Artwork.h"
#include "app/ui/LangBinding.h"

TAboutForm::TAboutForm(const QString& languageFile, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutForm"));
  BindText(this, "zAbout");

  auto* logo = new QLabel;
  logo->setPixmap(AppIcon().pixmap(64, 64));
  logo->setAlignment(Qt::AlignTop);
  auto* name = new QLabel(QStringLiteral("<b style='font-size:16pt'>Morvane</b><br>%1")
                              .arg(QStringLiteral(MORVANE_VERSION)));
  auto* developed = Named(new QLabel, "DevAt", "zDevAt");
  auto* message = Named(new QLabel, "AboutMsg", "zAboutMsg");
  message->setWordWrap(true);
  auto* thanks = Named(new QLabel, "SpecialThx", "zSpecialThx");
  thanks->setWordWrap(true);
  Memory_ = new QLabel;
  Memory_->setObjectName(QStringLiteral("Memory"));

  auto* buttons = new QDialogButtonBox;
  connect(AddButton(buttons, "OKBut", "zOK", QDialogButtonBox::AcceptRole), &QPushButton::clicked,
          this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  // The casts give the braced list a single element type, which the loop needs.
  for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(developed),
                     static_cast<QWidget*>(message), static_cast<QWidget*>(thanks),
                     static_cast<QWidget*>(Memory_)})
    text->addWidget(w);
  auto* top = new QHBoxLayout;
  top->addWidget(logo);
  top->addLayout(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  setMinimumWidth(420);

  // The labels are created without a parent and become children of the dialog through the layouts
  // above, so the language is applied only after those are in place.
  ApplyLanguageTo(this, TzLang(languageFile));
  Timer_ = new QTimer(this);
  Timer_->setInterval(500);
  connect(Timer_, &QTimer::timeout, this, &TAboutForm::ShowMemory);
  Timer_->start();
  // The first timeout comes 500 ms after the start; without this call the label would stay empty
  // until then.
  ShowMemory();
}

QString TAboutForm::MemoryText(qint64 bytes) {
  // Whole division drops the fraction: 1572864 bytes show as "1 Mb". A negative amount shows as 0.
  return QString::number(bytes < 0 ? 0 : bytes / 1048576) + QStringLiteral(" Mb");
}

void TAboutForm::ShowMemory() {
  Memory_->setText(MemoryText(WorkingSetBytes()));
}
