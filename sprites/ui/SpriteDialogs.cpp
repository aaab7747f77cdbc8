#include "sprites/ui/SpriteDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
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
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return link->isChecked() ? TDuplicate::Link : TDuplicate::Copy;
}

std::optional<std::pair<int, int>> AskFindSprite(QWidget* parent, const QString& languageFile,
                                                 int group, int image) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("FindDialog"));
  BindText(&dialog, "zFind");
  auto* groupBox = new QSpinBox;
  groupBox->setObjectName(QStringLiteral("FindGroup"));
  auto* imageBox = new QSpinBox;
  imageBox->setObjectName(QStringLiteral("FindImage"));
  for (QSpinBox* box : {groupBox, imageBox}) box->setRange(0, 65535);
  groupBox->setValue(group);
  imageBox->setValue(image);
  auto* form = new QFormLayout;
  form->addRow(Named(new QLabel(QStringLiteral("Group")), "GroupLabel", "zGroup"), groupBox);
  form->addRow(Named(new QLabel(QStringLiteral("Image")), "ImageLabel", "zImage"), imageBox);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(OkCancelButtons(&dialog));
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  groupBox->selectAll();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return std::make_pair(groupBox->value(), imageBox->value());
}
