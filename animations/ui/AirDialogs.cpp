/*
 * Asks the user for the input of four action commands, each in a modal dialog built on the stack
 * and gone when the function returns. The functions share one course: make the widgets, bind their
 * texts to language keys, lay them out, apply the language, run the dialog and read the widgets
 * only after it was accepted. An empty optional means there is nothing to carry out, and no
 * function changes an action itself, so the caller has to apply the result.
 */
#include "animations/ui/AirDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>
#include <climits>

#include "app/Helpers.h"
#include "app/Lang.h"
#include "app/Workspace.h"
#include "app/ui/LangBinding.h"
#include "app/ui/Shell.h"
#include "app/ui/StorableText.h"
#include "scripts/TextDocument.h"

namespace {

QLabel* Caption(const char* name, const char* key) {
  return Named(new QLabel, name, key);
}

}  // namespace

std::optional<TInterleave> AskInterleave(QWidget* parent, const QString& languageFile) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("InterForm"));
  BindText(&dialog, "zInterSpr");
  // Frames may name no sprite (-1) and last forever (-1); offsets are 16-bit in the file.
  QSpinBox* group = SpinBox("InterGroup", -1, 65535, 0);
  QSpinBox* image = SpinBox("InterImage", -1, 65535, 0);
  QSpinBox* x = SpinBox("InterX", SHRT_MIN, SHRT_MAX, 0);
  QSpinBox* y = SpinBox("InterY", SHRT_MIN, SHRT_MAX, 0);
  QSpinBox* time = SpinBox("InterTime", -1, INT_MAX, 0);
  auto* form = new QFormLayout;
  form->addRow(Caption("GroupLabel", "zGroup"), group);
  form->addRow(Caption("ImageLabel", "zImage"), image);
  form->addRow(Caption("XLabel", "zXAxis"), x);
  form->addRow(Caption("YLabel", "zYAxis"), y);
  form->addRow(Caption("TimeLabel", "zTime"), time);
  QDialogButtonBox* buttons = OkCancelButtons(&dialog);
  // The dialog's OK inserts the frames, and says so.
  BindText(buttons->findChild<QPushButton*>(QStringLiteral("OKBut")), "zInsert");
  auto* layout = new QVBoxLayout(&dialog);
  // Joining the dialog's layout gives the captions and spin boxes their parent, so they are
  // destroyed with the dialog.
  layout->addLayout(form);
  layout->addWidget(buttons);
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  // The group starts out selected so that typing replaces the 0.
  group->selectAll();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The values go in by position, so their order has to match the members of TInterleave.
  return TInterleave{group->value(), image->value(), x->value(), y->value(), time->value()};
}

std::optional<TNewAction> AskNewAction(QWidget* parent, const QString& languageFile,
                                       int presetNumber, TCodePage page) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("AddAnimForm"));
  BindText(&dialog, "zAdd");
  auto* name = new QLineEdit;
  name->setObjectName(QStringLiteral("NewName"));
  // The validator gets the code page through a function and reports a refused character through
  // the second one. name is its parent, so the pointer held by the callback stays valid as long as
  // the validator lives.
  name->setValidator(new TStorableValidator([page] { return page; },
                                            [name, page](const QString& character) {
                                              // The tip appears at the field's bottom left corner,
                                              // just under the text being typed.
                                              QToolTip::showText(
                                                  name->mapToGlobal(QPoint(0, name->height())),
                                                  RefusedCharacterText(character, page), name);
                                            },
                                            name));
  QSpinBox* number = SpinBox("NewNumber", INT_MIN, INT_MAX, presetNumber);
  QSpinBox* time = SpinBox("NewTime", -1, INT_MAX, 1);
  auto* form = new QFormLayout;
  form->addRow(Caption("NameLabel", "zName"), name);
  form->addRow(Caption("NumberLabel", "zBgnAct"), number);
  form->addRow(Caption("TimeLabel", "zDefaultTime"), time);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(OkCancelButtons(&dialog));
  dialog.setMinimumWidth(300);
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // A name that cannot be encoded becomes empty instead of stopping the command, and an empty name
  // is accepted as well.
  return TNewAction{EncodeText(name->text(), page).value_or(QByteArray()), number->value(),
                    time->value()};
}

// The shell supplies the editor and the language file, while parent only hosts the dialog. OK
// returns the text even when nothing was edited, so a caller that cares about changes has to
// compare.
std::optional<QList<QByteArray>> EditActionText(TShell* shell, QWidget* parent,
                                                const QList<QByteArray>& lines, TCodePage page) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("TextAction"));
  BindText(&dialog, "zEditActionTxt");
  const TShell::TScriptEditor editor = shell->NewScriptEditor(&dialog);
  editor.Widget->setObjectName(QStringLiteral("ActionText"));
  // The lines may carry line breaks of their own (the last entry of an action's lines is a
  // lone CR LF), so they are split again before they are shown.
  editor.Text->SetBytesIn(SplitLines(lines.join("\r\n")).join("\r\n"), page);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(editor.Widget);
  layout->addWidget(OkCancelButtons(&dialog));
  dialog.resize(560, 420);
  ApplyLanguageTo(&dialog, TzLang(shell->Ws().LanguageFile));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return SplitLines(editor.Text->Bytes());
}

std::optional<QString> AskFindAction(QWidget* parent, const QString& languageFile) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("FindAction"));
  BindText(&dialog, "zFind");
  auto* query = new QLineEdit;
  query->setObjectName(QStringLiteral("FindText"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(Caption("FindAsk", "zFindAsk"));
  layout->addWidget(query);
  layout->addWidget(OkCancelButtons(&dialog));
  dialog.setMinimumWidth(300);
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  // Empty text counts as cancelled, so a returned query has at least one character; spaces are not
  // trimmed and count as text.
  if (dialog.exec() != QDialog::Accepted || query->text().isEmpty()) return std::nullopt;
  return query->text();
}
