#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <utility>

// The two language files shipped in data/Languages, read as plain text so that these checks do not
// depend on the program's own reader.

namespace {

// Every key the program, its plug-ins and the updater read from [Strings], found in their sources:
// any "z..." string literal is a key. Scanning keeps the contract complete as windows gain texts.
QStringList KeysReadBySources() {
  static const QRegularExpression literal(QStringLiteral("\"(z[A-Za-z0-9_]+)\""));
  QSet<QString> keys;
  for (const char* folder :
       {"app", "sprites", "animations", "sounds", "scripts", "palettes", "plugins", "updater"}) {
    QDirIterator files(QStringLiteral(MV_SOURCE_DIR "/") + QString::fromLatin1(folder),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString text = QString::fromUtf8(file.readAll());
      for (auto it = literal.globalMatch(text); it.hasNext();) keys.insert(it.next().captured(1));
    }
  }
  QStringList sorted = keys.values();
  sorted.sort();
  return sorted;
}

// Texts used as printf formats, with the conversions the program fills in, in order.
const struct {
  const char* key;
  const char* conversions;
} kFormats[] = {
    {"zTotAddSpr", "%d"},           {"zTotAddSons", "%d"},
    {"zSoxFailed", "%d"},           {"zSoxDone", "%d"},
    {"zAskReplaceText", "%s"},      {"zDelGroupAsk", "%d %d"},
    {"zCropAllAsk", "%d"},          {"zConvertAllAsk", "%d %s"},
    {"zBackupCount", "%d"},         {"zNotStarted", "%s"},
    {"zSffV2Offer", "%s"},          {"zSffV2Converted", "%s"},
    {"zSffV2DefNames", "%s"},       {"zChangedOnDisk", "%s"},
    {"zPalettesWritten", "%s"},     {"zPalAdded", "%s %s"},
    {"zSndInUseNote", "%s"},        {"zSndInUseAsk", "%s"},
    {"zPalAlreadyListed", "%s %s"}, {"zOutsideFiles", "%s"},
    {"zTestLeftOutside", "%s"},     {"zOptimizeKept", "%d %d"},
    {"zBackInside", "%d"},          {"zImagesInUse", "%d %s"},
};

// Texts the program extends itself (a colon, " (CNS/ST):", ": %d hz.", " (*.def)", a number, a
// name...): they must not end in punctuation of their own.
// clang-format off
const char* const kExtendedKeys[] = {
    "zSprites", "zSounds", "zAnim", "zPalette", "zOrgSpr", "zDef", "zCommands", "zNotepad",
    "zOptions", "zConstants", "zValue", "zSound", "zFrequency", "zDuration", "zStates", "zLnkSpr",
    "zOptGlobal", "zOptIndiv", "zExtApp", "zSizeComm", "zCharLet", "zParOpen", "zColors", "zStand",
    "zCrouch", "zCAir", "zPrev", "zSFFExt", "zSNDExt", "zAIRExt", "zDEFExt", "zCMDExt", "zCNSExt",
    "zSTExt", "zWAVExt", "zTXTExt", "zAllExt",
};
// clang-format on

struct LanguageFile {
  QByteArray bytes;
  QString text;
  bool decodeError = false;
  // Section name -> its key=value entries in file order (duplicates kept).
  QMap<QString, QList<std::pair<QString, QString>>> sections;

  QMap<QString, QString> Section(const QString& name) const {
    QMap<QString, QString> map;
    for (const auto& [key, value] : sections.value(name)) map.insert(key, value);
    return map;
  }
};

LanguageFile ReadLanguageFile(const QString& path) {
  LanguageFile file;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return file;
  file.bytes = f.readAll();
  QStringDecoder decoder(QStringDecoder::Utf8);
  file.text = decoder(file.bytes);
  file.decodeError = decoder.hasError();
  QString section;
  for (const QString& rawLine : file.text.split(QStringLiteral("\r\n"))) {
    const QString line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      section = line.mid(1, line.size() - 2);
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    file.sections[section].append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
  }
  return file;
}

struct Shipped {
  const char* name;
  QString path;
};

QList<Shipped> ShippedFiles() {
  return {
      {"English-USA", QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl")},
      {"Portugues-Brasil", QStringLiteral(MV_SOURCE_DIR "/data/Languages/Portugues-Brasil.mvl")},
  };
}

QString Conversions(const QString& text) {
  static const QRegularExpression conversion(
      QStringLiteral("%[-+ 0#]*[0-9]*(\\.[0-9]+)?[dsuxXfc%]"));
  QStringList found;
  for (auto it = conversion.globalMatch(text); it.hasNext();) found << it.next().captured(0);
  return found.join(u' ');
}

TEST(LanguageFilesTest, EnglishHasATextForEveryWindowKey) {
  const LanguageFile english = ReadLanguageFile(ShippedFiles()[0].path);
  ASSERT_FALSE(english.bytes.isEmpty());
  const QMap<QString, QString> strings = english.Section(QStringLiteral("Strings"));
  const QStringList keys = KeysReadBySources();
  // Keys read in every corner of the program: the scan must have reached them.
  for (const char* key :
       {"zUndoHistory", "zRotateRefused", "zSoxMissing", "zEncoding", "zp1Arrem", "zSaveFrames"})
    ASSERT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
  QStringList missing;
  for (const QString& key : keys) {
    if (strings.value(key).isEmpty()) missing << key;
  }
  EXPECT_TRUE(missing.isEmpty()) << "no text for: " << missing.join(u' ').toStdString();
}

TEST(LanguageFilesTest, BothLanguagesTranslateTheSameKeysAndFormats) {
  const QList<Shipped> shipped = ShippedFiles();
  const QMap<QString, QString> english =
      ReadLanguageFile(shipped[0].path).Section(QStringLiteral("Strings"));
  const QMap<QString, QString> portuguese =
      ReadLanguageFile(shipped[1].path).Section(QStringLiteral("Strings"));
  ASSERT_FALSE(english.isEmpty());
  ASSERT_FALSE(portuguese.isEmpty());

  const QSet<QString> englishKeys(english.keyBegin(), english.keyEnd());
  const QSet<QString> portugueseKeys(portuguese.keyBegin(), portuguese.keyEnd());
  EXPECT_TRUE((englishKeys - portugueseKeys).isEmpty())
      << "only in English: "
      << QStringList((englishKeys - portugueseKeys).values()).join(u' ').toStdString();
  EXPECT_TRUE((portugueseKeys - englishKeys).isEmpty())
      << "only in Portuguese: "
      << QStringList((portugueseKeys - englishKeys).values()).join(u' ').toStdString();

  QMap<QString, QString> expected;
  for (const auto& format : kFormats) {
    expected.insert(QString::fromLatin1(format.key), QString::fromLatin1(format.conversions));
  }
  for (const auto& [name, strings] :
       {std::pair{"English-USA", english}, std::pair{"Portugues-Brasil", portuguese}}) {
    SCOPED_TRACE(name);
    for (auto it = strings.cbegin(); it != strings.cend(); ++it) {
      EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
      // A text shown through a printf-style format must carry exactly the expected conversions; any
      // other text must carry none, or the program would print garbage or crash.
      EXPECT_EQ(Conversions(it.value()), expected.value(it.key()))
          << it.key().toStdString() << "=" << it.value().toStdString();
    }
    for (const char* key : kExtendedKeys) {
      const QString text = strings.value(QString::fromLatin1(key));
      ASSERT_FALSE(text.isEmpty()) << key;
      EXPECT_FALSE(QStringLiteral(":.!?(").contains(text.back()))
          << key << "=" << text.toStdString();
    }
  }
}

TEST(LanguageFilesTest, FilesAreUtf8WithCrlfLinesAndUniqueKeys) {
  for (const Shipped& shipped : ShippedFiles()) {
    SCOPED_TRACE(shipped.name);
    const LanguageFile file = ReadLanguageFile(shipped.path);
    ASSERT_FALSE(file.bytes.isEmpty());

    EXPECT_FALSE(file.bytes.startsWith("\xEF\xBB\xBF")) << "byte order mark";
    EXPECT_FALSE(file.decodeError) << "not valid UTF-8";
    EXPECT_TRUE(file.bytes.endsWith("\r\n")) << "last line not terminated by CR LF";
    for (qsizetype i = 0; i < file.bytes.size(); ++i) {
      if (file.bytes[i] == '\n') {
        ASSERT_TRUE(i > 0 && file.bytes[i - 1] == '\r') << "bare LF at byte " << i;
      } else if (file.bytes[i] == '\r') {
        ASSERT_TRUE(i + 1 < file.bytes.size() && file.bytes[i + 1] == '\n')
            << "bare CR at byte " << i;
      }
    }

    const QMap<QString, QString> info = file.Section(QStringLiteral("Info"));
    for (const char* key : {"Lang", "Author", "Contact"}) {
      EXPECT_FALSE(info.value(QString::fromLatin1(key)).isEmpty()) << "[Info] " << key;
    }
    EXPECT_FALSE(file.Section(QStringLiteral("Main")).value(QStringLiteral("Font")).isEmpty());

    // Each key once. Keys that differ only in letter case must carry the same text, so a reader
    // that matches keys without regard to case shows the right text whichever entry it finds.
    QMap<QString, QString> byExactKey;
    QMap<QString, std::pair<QString, QString>> byFoldedKey;
    for (const auto& [key, value] : file.sections.value(QStringLiteral("Strings"))) {
      EXPECT_FALSE(byExactKey.contains(key)) << "key twice: " << key.toStdString();
      byExactKey.insert(key, value);
      const auto folded = byFoldedKey.constFind(key.toLower());
      if (folded != byFoldedKey.cend() && folded->first != key) {
        EXPECT_EQ(folded->second, value)
            << key.toStdString() << " vs " << folded->first.toStdString();
      } else {
        byFoldedKey.insert(key.toLower(), {key, value});
      }
      // Some readers cut a value at ';' or split it at tabs.
      EXPECT_FALSE(value.contains(u';') || value.contains(u'\t')) << key.toStdString();
    }
  }
}

}  // namespace
