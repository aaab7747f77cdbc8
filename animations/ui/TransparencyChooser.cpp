/*
 * Asks for a transparency mode in a modal dialog and returns it as text, together with whether it
 * applies to all frames. Both insert buttons accept the dialog and differ only in the flag they
 * set first. The radio buttons and amounts are read after the dialog has closed; any other ending
 * gives nullopt.
 */
#include "animations/ui/TransparencyChooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "animations/AirOps.h"
#include "app/Lang.h"
#include "app/ui/LangBinding.h"

std::optional<TTransparencyChoice> AskTransparency(QWidget* parent, const QString& languageFile) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("AlphaImage"));
  BindText(&dialog, "zTransp");
  auto* add = Named(new QRadioButton(QStringLiteral("A")), "A", "zAdicao");
  auto* add50 = Named(new QRadioButton(QStringLiteral("A1")), "A1", "zAdd50");
  auto* sub = Named(new QRadioButton(QStringLiteral("S")), "S", "zSubtra");
  auto* alpha = Named(new QRadioButton(QStringLiteral("AS...D...")), "D", "zAddAlpha");
  // One mode is checked from the start, and radio buttons under one parent exclude each other, so
  // there is a mode to read at the end.
  add->setChecked(true);
  auto* source = new QSpinBox;
  source->setObjectName(QStringLiteral("Edit1"));
  auto* destination = new QSpinBox;
  destination->setObjectName(QStringLiteral("Edit2"));
  for (QSpinBox* box : {source, destination}) {
    box->setRange(0, 256);
    box->setValue(256);
    // The amounts belong to the alpha mode alone: they start disabled and follow its radio button
    // from then on.
    box->setEnabled(false);
    QObject::connect(alpha, &QRadioButton::toggled, box, &QSpinBox::setEnabled);
  }
  // The loop set both boxes to 256; this leaves source 256 and destination 0 as the starting pair.
  destination->setValue(0);
  auto* modes = new QGridLayout;
  modes->addWidget(add, 0, 0, 1, 3);
  modes->addWidget(add50, 1, 0, 1, 3);
  modes->addWidget(sub, 2, 0, 1, 3);
  modes->addWidget(alpha, 3, 0);
  modes->addWidget(source, 3, 1);
  modes->addWidget(destination, 3, 2);

  auto* buttons = new QDialogButtonBox;
  bool allFrames = false;
  QPushButton* one =
      AddButton(buttons, "InsertFrame", "zInsertInFrame", QDialogButtonBox::AcceptRole);
  QPushButton* all =
      AddButton(buttons, "InsertAllFrames", "zInsertAllFrame", QDialogButtonBox::AcceptRole);
  AddButton(buttons, "CancelBut", "zCancel", QDialogButtonBox::RejectRole);
  // The lambdas capture allFrames by reference, which is sound because exec returns before this
  // function's locals go.
  QObject::connect(one, &QPushButton::clicked, &dialog, [&] {
    allFrames = false;
    dialog.accept();
  });
  QObject::connect(all, &QPushButton::clicked, &dialog, [&] {
    allFrames = true;
    dialog.accept();
  });
  // Only rejected is connected on the button box. Its accepted signal would not tell which of the
  // two insert buttons was pressed, so those have handlers of their own.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(modes);
  layout->addWidget(buttons);
  // Comes after the layouts have placed the named widgets in the dialog, so that they are there to
  // receive their captions.
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Alpha is what remains when none of the other three is checked. The amounts are passed along in
  // every mode.
  const TTransparencyMode mode = add->isChecked()     ? TTransparencyMode::Add
                                 : add50->isChecked() ? TTransparencyMode::AddHalf
                                 : sub->isChecked()   ? TTransparencyMode::Subtract
                                                      : TTransparencyMode::Alpha;
  return TTransparencyChoice{TransparencyText(mode, source->value(), destination->value()),
                             allFrames};
}
