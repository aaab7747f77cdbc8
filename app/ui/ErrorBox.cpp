#include "app/ui/ErrorBox.h"

#include <QMessageBox>

#include "app/Product.h"

void ShowErrorBox(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, ProductName(), text);
}
