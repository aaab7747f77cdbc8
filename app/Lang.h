#pragma once
// Language files ("Languages/<name>.mvl"): texts by key in section Strings, the
// translator's details in section Info. A missing file or key gives an empty text.
#include <QHash>
#include <QString>
#include <QStringList>

#include "app/IniFile.h"

class TzLang {
 public:
  explicit TzLang(const QString& fileName);
  QString Text(const QString& key) const;
  QString Info(const QString& key) const;
  QString Value(const QString& section, const QString& key, const QString& def) const;
  const QString& FileName() const { return Ini_.FileName(); }

 private:
  TIniFile Ini_;
  // The texts by case-folded key, read once: a window asks for hundreds of them.
  QHash<QString, QString> Strings_;
};

// The message texts of the main program, refilled whenever a language is applied. The
// side-panel titles carry their suffix (":" or " (CNS/ST):") as stored.
class TMessages {
 public:
  void Fill(const TzLang& lang);
  QString operator[](const QString& key) const { return Texts_.value(key); }
  // The sound information format: channel mode, rate, bits and seconds fill it in order.
  const QString& SoundInfoFormat() const { return SoundInfo_; }

 private:
  QHash<QString, QString> Texts_;
  QString SoundInfo_;
};

// The text a window shows for a panel title: the key's text plus its suffix.
QString PanelTitle(const TzLang& lang, const QString& key);

// A language text used as a printf-style format ("%d sound(s) added."): each "%d" or "%s"
// takes the next of `values` in turn, "%%" gives one "%".
QString FormatText(const QString& format, const QStringList& values);

// The file "Languages/<language>.mvl" under the program folder when it exists, otherwise
// "Languages/English-USA.mvl" there.
QString LanguageFileFor(const QString& programDir, const QString& language);
