#pragma once
// Files written by Windows tools carry 8-bit text of an unknown code page. Our own files
// are UTF-8. Settings and language texts are decoded as UTF-8 when the bytes are valid
// UTF-8, and as Windows-1252 otherwise, so both old and new files read correctly.
#include <QByteArray>
#include <QString>

QString DecodeSettingsText(const QByteArray& bytes);
QString DecodeWindows1252(const QByteArray& bytes);
