#pragma once
// Controls remember the language key of their caption and hint; applying a language walks
// a window's children and refills every bound text. Windows built later bind the same way,
// so a language switch reaches every open window at once.
#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QObject>
#include <QStringList>
#include <QToolButton>

class QPushButton;
class TzLang;

// Caption of a control, action, menu or window: the key's text plus `suffix`.
void BindText(QObject* object, const char* key, const char* suffix = "");
// Hint (tool tip): the texts of `keys` joined by line breaks, plus `suffix`.
void BindHint(QObject* object, const QStringList& keys, const QString& suffix = QString());
// Column captions of a tree or table widget.
void BindColumns(QObject* object, const QStringList& keys);

// Item texts of a combo box, or tab texts of a tab bar, in order.
void BindItems(QObject* object, const QStringList& keys);

// Refills every bound text of `root` and its children.
void ApplyLanguageTo(QObject* root, const TzLang& lang);

// Names a control and binds its caption in one step.
template <class T>
T* Named(T* control, const char* name, const char* key, const char* suffix = "") {
  control->setObjectName(QString::fromLatin1(name));
  BindText(control, key, suffix);
  return control;
}

// A menu command: named, its caption bound to a language key (`caption` until a language is
// applied), and running `slot` of `receiver` when chosen.
QAction* MenuItem(QMenu* menu, const char* name, const char* key, const QString& caption);
template <class Receiver, class Slot>
QAction* MenuItem(QMenu* menu, Receiver* receiver, const char* name, const char* key,
                  const char* caption, Slot slot) {
  QAction* action = MenuItem(menu, name, key, QString::fromLatin1(caption));
  QObject::connect(action, &QAction::triggered, receiver, slot);
  return action;
}

// A side page's tool button: named, captioned, its hint bound, as wide as its cell, and
// running `slot` of `receiver` when clicked.
QToolButton* PageButton(const char* name, const QString& text, const char* hintKey);
template <class Receiver, class Slot>
QToolButton* PageButton(Receiver* receiver, const char* name, const QString& text,
                        const char* hintKey, Slot slot) {
  QToolButton* button = PageButton(name, text, hintKey);
  QObject::connect(button, &QAbstractButton::clicked, receiver, slot);
  return button;
}

// A caption bound to a language key, showing `caption` until a language is applied.
class QLabel* KeyLabel(const char* key, const char* caption, const char* suffix = "");

// A named one-line box for a whole number: digits and a leading minus sign only, at most
// `digits` of them; `maxWidth` 0 leaves the width to the layout.
class QLineEdit* NumberBox(const char* name, int digits, int maxWidth = 90);
// A box for a whole number from `min` to `max`: a keystroke that would leave that range is
// refused (an empty box, or a lone "-" where negatives are allowed, still reads as 0).
class QLineEdit* RangedNumberBox(const char* name, int min, int max, int maxWidth = 90);

// A named spin box with its range and value (a value outside the range is brought in).
class QSpinBox* SpinBox(const QString& name, int minimum, int maximum, int value = 0);

// OK and Cancel, bound to their texts, accepting and rejecting `dialog`.
QDialogButtonBox* OkCancelButtons(class QDialog* dialog);

// A dialog button with a bound caption.
QPushButton* AddButton(QDialogButtonBox* box, const char* name, const char* key,
                       QDialogButtonBox::ButtonRole role);
