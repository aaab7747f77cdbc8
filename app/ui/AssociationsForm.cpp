/*
 * Shows one check box for each file type and turns the boxes into file associations when the
 * dialog is accepted. Boxes, captions and the type table are matched by position alone, so their
 * orders must agree. A run translates the dialog, sets the boxes from the current associations,
 * waits for the user and then applies every box.
 */
#include "app/ui/AssociationsForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/Associations.h"
#include "app/Lang.h"
#include "app/ui/ErrorBox.h"
#include "app/ui/LangBinding.h"

namespace {
// Caption key of each box, in the order of the type table; the sprite box has a caption of
// its own that no language changes.
struct TCaption {
  const char* key;
  const char* fallback;
};
// The constructor takes one row per type without a bounds check, so a type added to the table
// needs its row here at the same position.
const TCaption kCaptions[] = {
    {nullptr, "Sprite File Format"}, {"zPalette", "Palette"},   {"zSounds", "Sounds"},
    {"zAnim", "Animation"},          {"zCommands", "Commands"}, {"zConstants", "Constants"},
    {"zDef", "Definition"},          {"zStates", "States"},
};
}  // namespace

TAssociationsForm::TAssociationsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AssociationsForm"));
  setWindowTitle(QStringLiteral("File Associations"));
  BindText(this, "zAssociations");
  auto* layout = new QVBoxLayout(this);
  QLabel* explanation =
      KeyLabel("zAssocSelect", "Choose the file types to open with this program:");
  explanation->setObjectName(QStringLiteral("Explanation"));
  layout->addWidget(explanation);
  int row = 0;
  for (const TAssocType& type : AssocTypes()) {
    const TCaption& caption = kCaptions[row++];
    // Passed along with the key as well, so the extension stays in the translated caption: "snd"
    // gives " (*.snd)".
    const QByteArray suffix = " (*." + QByteArray(type.ext) + ')';
    auto* box = new QCheckBox(QString::fromLatin1(caption.fallback + suffix), this);
    box->setObjectName(QString::fromLatin1(type.ext).toUpper());
    // A box without a key keeps its fallback text in every language.
    if (caption.key) BindText(box, caption.key, suffix.constData());
    layout->addWidget(box);
    Boxes_.append(box);
  }
  layout->addSpacing(8);
  layout->addWidget(OkCancelButtons(this));
}

QCheckBox* TAssociationsForm::Box(const TAssocType& type) const {
  // The index comes from the address, so `type` must be an element of AssocTypes() itself; a copy
  // would not do.
  const int index = static_cast<int>(&type - AssocTypes().constData());
  return index >= 0 && index < Boxes_.size() ? Boxes_[index] : nullptr;
}

void TAssociationsForm::Show() {
  for (const TAssocType& type : AssocTypes()) Box(type)->setChecked(Associated(type));
}

QString TAssociationsForm::Apply(const QString& programPath,
                                 const QMap<QString, QString>& descriptions) {
  QString errors;
  for (const TAssocType& type : AssocTypes()) {
    // An unchecked box restores its type whether or not it was checked when the dialog opened. An
    // error does not stop the loop; messages are gathered one to a line, and an empty result means
    // that no type failed.
    const QString error =
        Box(type)->isChecked() ? Associate(type, programPath, descriptions) : Restore(type);
    if (!error.isEmpty()) errors += (errors.isEmpty() ? QString() : QStringLiteral("\n")) + error;
  }
  return errors;
}

void TAssociationsForm::Execute(const QString& programPath, const TzLang& lang) {
  ApplyLanguageTo(this, lang);
  Show();
  // Cancelling changes no association, and the boxes are read afresh on the next run.
  if (exec() != QDialog::Accepted) return;
  QMap<QString, QString> descriptions;
  for (const TAssocType& type : AssocTypes()) {
    const QString key = QString::fromLatin1(type.descriptionKey);
    // Types whose text is missing from the language get no entry in the map.
    if (const QString text = lang.Text(key); !text.isEmpty()) descriptions.insert(key, text);
  }
  if (const QString error = Apply(programPath, descriptions); !error.isEmpty())
    ShowErrorBox(this, error);
}
