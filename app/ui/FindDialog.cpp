/*
 * Builds a modal dialog with two number boxes, translates it and returns both values, or nothing
 * unless it is accepted.
 */
#include "app/ui/FindDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/ui/LangBinding.h"

std::optional<std::pair<int, int>> AskFindSprite(QWidget* parent, const QString& languageFile,
                                                 int group, int image, const char* numberKey) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("FindDialog"));
  BindText(&dialog, "zFind");
  auto* groupBox = new QSpinBox;
  groupBox->setObjectName(QStringLiteral("FindGroup"));
  auto* imageBox = new QSpinBox;
  imageBox->setObjectName(QStringLiteral("FindImage"));
  // The range has to come first: a new spin box stops at 99, so setting 5000 before it would leave
  // 99.
  for (QSpinBox* box : {groupBox, imageBox}) box->setRange(0, 65535);
  groupBox->setValue(group);
  imageBox->setValue(image);
  auto* form = new QFormLayout;
  form->addRow(Named(new QLabel(QStringLiteral("Group")), "GroupLabel", "zGroup"), groupBox);
  form->addRow(Named(new QLabel(QStringLiteral("Image")), "ImageLabel", numberKey), imageBox);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(OkCancelButtons(&dialog));
  // Runs once the layouts have made the widgets children of the dialog, because only the dialog
  // and its descendants are translated.
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  groupBox->selectAll();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return std::make_pair(groupBox->value(), imageBox->value());
}
