/*
 * Ties captions to translation keys and builds small widgets for the forms. The Bind functions
 * only store keys on the object as dynamic properties; ApplyLanguageTo later walks an object tree
 * and lets Apply turn them into visible text. Because the keys stay on the objects, the same tree
 * can be translated again for another language. Anything bound after a walk keeps its old text
 * until the next one.
 */
#include "app/ui/LangBinding.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include "app/Lang.h"

namespace {
// Names of the properties that the Bind functions write and Apply reads; an object without a given
// key property yields an invalid QVariant and is passed over.
constexpr char kText[] = "mvTextKey";
constexpr char kSuffix[] = "mvTextSuffix";
constexpr char kHint[] = "mvHintKeys";
constexpr char kHintSuffix[] = "mvHintSuffix";
constexpr char kColumns[] = "mvColumnKeys";
constexpr char kItems[] = "mvItemKeys";

// The order matters: menus, buttons, labels and group boxes are all widgets, so the QWidget case
// must come last or they would get a window title instead of a caption.
void SetCaption(QObject* o, const QString& text) {
  if (auto* menu = qobject_cast<QMenu*>(o)) {
    menu->setTitle(text);
  } else if (auto* action = qobject_cast<QAction*>(o)) {
    action->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(o)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
    group->setTitle(text);
  } else if (auto* widget = qobject_cast<QWidget*>(o)) {
    widget->setWindowTitle(text);
  }
}

void SetHint(QObject* o, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(o))
    action->setToolTip(text);
  else if (auto* widget = qobject_cast<QWidget*>(o))
    widget->setToolTip(text);
}

void Apply(QObject* o, const TzLang& lang) {
  const QVariant key = o->property(kText);
  // The suffix is added after the lookup, so it is the same in every language; one never set reads
  // as empty.
  if (key.isValid()) SetCaption(o, lang.Text(key.toString()) + o->property(kSuffix).toString());
  const QVariant hint = o->property(kHint);
  if (hint.isValid()) {
    QStringList texts;
    for (const QString& k : hint.toStringList()) texts << lang.Text(k);
    SetHint(o, texts.join(QLatin1Char('\n')) + o->property(kHintSuffix).toString());
  }
  const QVariant columns = o->property(kColumns);
  if (columns.isValid()) {
    QStringList texts;
    for (const QString& k : columns.toStringList()) texts << lang.Text(k);
    if (auto* tree = qobject_cast<QTreeWidget*>(o)) tree->setHeaderLabels(texts);
    if (auto* table = qobject_cast<QTableWidget*>(o)) table->setHorizontalHeaderLabels(texts);
  }
  const QVariant items = o->property(kItems);
  if (auto* combo = qobject_cast<QComboBox*>(o); combo && items.isValid()) {
    const QStringList keys = items.toStringList();
    // Stops at the shorter of the two: three keys on a box with two items rename the first two.
    // Items added later need another ApplyLanguageTo.
    for (int i = 0; i < keys.size() && i < combo->count(); ++i)
      combo->setItemText(i, lang.Text(keys[i]));
  }
  if (auto* tabs = qobject_cast<QTabBar*>(o); tabs && items.isValid()) {
    const QStringList keys = items.toStringList();
    for (int i = 0; i < keys.size() && i < tabs->count(); ++i)
      tabs->setTabText(i, lang.Text(keys[i]));
  }
}
}  // namespace

void BindText(QObject* object, const char* key, const char* suffix) {
  object->setProperty(kText, QString::fromLatin1(key));
  object->setProperty(kSuffix, QString::fromLatin1(suffix));
}

void BindHint(QObject* object, const QStringList& keys, const QString& suffix) {
  object->setProperty(kHint, keys);
  object->setProperty(kHintSuffix, suffix);
}

void BindColumns(QObject* object, const QStringList& keys) {
  object->setProperty(kColumns, keys);
}

void BindItems(QObject* object, const QStringList& keys) {
  object->setProperty(kItems, keys);
}

// findChildren goes through all levels but leaves out the root, which is why the root is handled
// separately. Widgets not yet parented under it are missed.
void ApplyLanguageTo(QObject* root, const TzLang& lang) {
  Apply(root, lang);
  const QList<QObject*> children = root->findChildren<QObject*>();
  for (QObject* child : children) Apply(child, lang);
}

QLabel* KeyLabel(const char* key, const char* caption, const char* suffix) {
  auto* label = new QLabel(QString::fromLatin1(caption));
  BindText(label, key, suffix);
  return label;
}

QLineEdit* NumberBox(const char* name, int digits, int maxWidth) {
  auto* box = new QLineEdit;
  box->setObjectName(QString::fromLatin1(name));
  // With digits 3 this takes "-999" but not "1000". Empty text and a lone "-" pass as well, so
  // callers must expect text that is no number.
  box->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("-?[0-9]{0,%1}").arg(digits)), box));
  if (maxWidth > 0) box->setMaximumWidth(maxWidth);
  return box;
}

namespace {

class TRangeValidator : public QValidator {
 public:
  TRangeValidator(int min, int max, QObject* parent) : QValidator(parent), Min_(min), Max_(max) {}
  State validate(QString& input, int&) const override {
    // Counts as finished input, so the box can be left empty or with a bare minus; the minus is
    // refused when no negative value is allowed.
    if (input.isEmpty() || (input == QLatin1String("-") && Min_ < 0)) return Acceptable;
    // Ten digits cover the int range, and qint64 holds any such number, so the comparison below
    // cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,10}$"));
    if (!digits.match(input).hasMatch()) return Invalid;
    bool ok = false;
    const qint64 value = input.toLongLong(&ok);
    // The answer is never Intermediate, so a keystroke is refused at once: with 0 to 255, "25" is
    // taken and a further "6" is not.
    return ok && value >= Min_ && value <= Max_ ? Acceptable : Invalid;
  }

 private:
  int Min_, Max_;
};

}  // namespace

QLineEdit* RangedNumberBox(const char* name, int min, int max, int maxWidth) {
  auto* box = new QLineEdit;
  box->setObjectName(QString::fromLatin1(name));
  box->setValidator(new TRangeValidator(min, max, box));
  if (maxWidth > 0) box->setMaximumWidth(maxWidth);
  return box;
}

QAction* MenuItem(QMenu* menu, const char* name, const char* key, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  BindText(action, key);
  return action;
}

QToolButton* PageButton(const char* name, const QString& text, const char* hintKey) {
  auto* button = new QToolButton;
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Only the hint is bound here; ApplyLanguageTo leaves the button's text as given.
  BindHint(button, {QString::fromLatin1(hintKey)});
  return button;
}

QPushButton* AddButton(QDialogButtonBox* box, const char* name, const char* key,
                       QDialogButtonBox::ButtonRole role) {
  // The object name serves as the text until a caption or translation replaces it.
  return Named(box->addButton(QString::fromLatin1(name), role), name, key);
}

QSpinBox* SpinBox(const QString& name, int minimum, int maximum, int value) {
  auto* box = new QSpinBox;
  box->setObjectName(name);
  box->setRange(minimum, maximum);
  box->setValue(value);
  return box;
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = AddButton(buttons, "OKBut", "zOK", QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  // Each button is wired straight to the dialog, so the box's own accepted and rejected signals
  // need no connection.
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(AddButton(buttons, "CancelBut", "zCancel", QDialogButtonBox::RejectRole),
                   &QPushButton::clicked, dialog, &QDialog::reject);
  return buttons;
}
