/*
 * Builds and runs two modal dialogs: one returns the choice between linking and copying a sprite,
 * the other a group number with optional image bounds. Both go the same way: create the widgets
 * with object names and language keys, lay them out, apply the language, run exec(), then read the
 * widgets into an optional that stays empty unless the dialog was accepted. Nothing is kept
 * between calls and no document is touched.
 */
#include "sprites/ui/SpriteDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/ui/LangBinding.h"

std::optional<TDuplicate> AskDuplicate(QWidget* parent, const QString& languageFile) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("DuplicateDialog"));
  BindText(&dialog, "zDuplSpr");
  auto* prompt = Named(new QLabel, "DuplOpt", "zDuplOpt");
  auto* link = Named(new QRadioButton(QStringLiteral("Link")), "RB1", "zDuplLink");
  auto* copy = Named(new QRadioButton(QStringLiteral("Copy")), "RB2", "zDuplImg");
  link->setChecked(true);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(prompt);
  layout->addWidget(link);
  layout->addWidget(copy);
  layout->addWidget(OkCancelButtons(&dialog));
  dialog.setMinimumWidth(300);
  // The widgets were created without a parent and belong to the dialog only since its layout took
  // them, so the language is applied last.
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return link->isChecked() ? TDuplicate::Link : TDuplicate::Copy;
}

std::optional<TGroupRange> AskGroupRange(QWidget* parent, const QString& languageFile,
                                         const char* captionKey, int group) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("GroupDialog"));
  BindText(&dialog, captionKey);
  auto* number = new QSpinBox;
  number->setObjectName(QStringLiteral("sSpinEdit1"));
  auto* whole = Named(new QRadioButton(QStringLiteral("Whole group")), "rb1", "zAllGrupo");
  auto* range = Named(new QRadioButton(QStringLiteral("Images from")), "rb2", "zImagemDe");
  auto* first = new QSpinBox;
  first->setObjectName(QStringLiteral("sSpinEdit2"));
  auto* last = new QSpinBox;
  last->setObjectName(QStringLiteral("sSpinEdit3"));
  // The range has to be set before the value: a QSpinBox starts with 0 to 99 and would cut group
  // 200 down to 99.
  for (QSpinBox* box : {number, first, last}) box->setRange(0, 65535);
  number->setValue(group);
  whole->setChecked(true);
  for (QSpinBox* box : {first, last}) {
    box->setEnabled(false);
    // The two radio buttons exclude each other once the dialog is their parent, so this one signal
    // both opens and closes the bounds.
    QObject::connect(range, &QRadioButton::toggled, box, &QSpinBox::setEnabled);
  }
  auto* rangeRow = new QHBoxLayout;
  rangeRow->addWidget(range);
  rangeRow->addWidget(first);
  rangeRow->addWidget(Named(new QLabel(QStringLiteral("to")), "ALabel", "zA"));
  rangeRow->addWidget(last);
  auto* form = new QFormLayout;
  form->addRow(Named(new QLabel(QStringLiteral("Group")), "GroupLabel", "zGroup"), number);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(whole);
  layout->addLayout(rangeRow);
  layout->addWidget(OkCancelButtons(&dialog));
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  number->selectAll();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  TGroupRange answer;
  answer.Group = number->value();
  answer.Range = range->isChecked();
  // The bounds are filled in either way; Range tells which button was chosen.
  answer.First = first->value();
  answer.Last = last->value();
  return answer;
}
