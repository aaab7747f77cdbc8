/*
 * Serves the program's texts from a language file. TzLang copies the Strings section into a map
 * once and reads other sections from the settings file on each call. TMessages::Fill takes its own
 * copy of a fixed set of those texts, so it has to run again when another language is loaded.
 * FormatText then puts values into such texts, and LanguageFileFor picks the file to load.
 */
#include "app/Lang.h"

#include <QFileInfo>

namespace {
const QString kStrings = QStringLiteral("Strings");

// Keys the main program keeps as message texts.
const char* const kMessageKeys[] = {"zSprites",
                                    "zSounds",
                                    "zAnim",
                                    "zPalette",
                                    "zOrgSpr",
                                    "zTamBmp",
                                    "zLnkSpr",
                                    "zFrames",
                                    "zDef",
                                    "zUntitled",
                                    "zCommands",
                                    "zConstants",
                                    "zDuplErro",
                                    "zNoSprFind",
                                    "zLineError",
                                    "zPrev",
                                    "zPropria",
                                    "zDelMsg",
                                    "zDelQuest",
                                    "zOptimizeOK",
                                    "zNoOptimize",
                                    "zTotAddSpr",
                                    "zTotAddSons",
                                    "zGroup",
                                    "zImage",
                                    "zXAxis",
                                    "zYAxis",
                                    "zSound",
                                    "zFrequency",
                                    "zDuration",
                                    "zFind",
                                    "zFindAsk",
                                    "zPalSprLnk",
                                    "zExitMsg",
                                    "zUnsavedDocs",
                                    "zCloseUnsaved",
                                    "zUnsavedAsk",
                                    "zNotSavedList",
                                    "zPalettesWritten",
                                    "zRecoveryFailed",
                                    "zReloadChanged",
                                    "zOverMsg",
                                    "zNotFindFile",
                                    "zStand",
                                    "zCrouch",
                                    "zCAir",
                                    "zReplaceText",
                                    "zNotRun",
                                    "zStandingAnim",
                                    "zMail",
                                    "zHomePage",
                                    "zOptGlobal",
                                    "zOptIndiv",
                                    "zCmdNameTitle",
                                    "zCmdNameIns",
                                    "zInvalidFolder",
                                    "zTempName",
                                    "zImgEdit",
                                    "zSearchFor",
                                    "zReplace",
                                    "zOptions",
                                    "zSearchRplTxt",
                                    "zDirection",
                                    "zCaseSensitive",
                                    "zWholeWords",
                                    "zForward",
                                    "zBackward",
                                    "zOK",
                                    "zCancel",
                                    "zSelectedOnly",
                                    "zRegularExp",
                                    "zFromCursor",
                                    "zFindTxt",
                                    "zYes",
                                    "zNo",
                                    "zYesToAll",
                                    "zConfirmReplace",
                                    "zAskReplaceText",
                                    "zSizeComm",
                                    "zCharLet",
                                    "zParOpen",
                                    "zPluginError",
                                    "zNotSpace",
                                    "zSprErr",
                                    "zOperation",
                                    "zSFFExt",
                                    "zSNDExt",
                                    "zAIRExt",
                                    "zDEFExt",
                                    "zCMDExt",
                                    "zCNSExt",
                                    "zSTExt",
                                    "zNotepad",
                                    "zLangAviso"};

// What a panel title carries after its translated word, kept here so that language files hold the
// bare word. The comparison minds letter case, unlike TzLang::Text: "zsprites" would find its text
// but get no colon.
QString SuffixOf(const QString& key) {
  static const QStringList colon = {
      QStringLiteral("zSprites"),  QStringLiteral("zSounds"),  QStringLiteral("zAnim"),
      QStringLiteral("zPalette"),  QStringLiteral("zOrgSpr"),  QStringLiteral("zDef"),
      QStringLiteral("zCommands"), QStringLiteral("zNotepad"), QStringLiteral("zOptions")};
  if (colon.contains(key)) return QStringLiteral(":");
  if (key == QLatin1String("zConstants")) return QStringLiteral(" (CNS/ST):");
  return {};
}
}  // namespace

// A missing file reads as empty, so the map stays empty and Text gives an empty string for every
// key.
TzLang::TzLang(const QString& fileName) : Ini_(fileName) {
  // Keys match without regard to case, and the first of two alike counts, as for ReadString.
  for (const auto& [key, text] : Ini_.ReadSectionValues(kStrings)) {
    const QString folded = key.toCaseFolded();
    // Without this test a later duplicate would replace the first, and Text would disagree with
    // what ReadString returns for the same key.
    if (!Strings_.contains(folded)) Strings_.insert(folded, text);
  }
}

// The key is folded just as the constructor folds it, so both must change together. An unknown key
// gives an empty string and no error.
QString TzLang::Text(const QString& key) const {
  return Strings_.value(key.toCaseFolded());
}

QString TzLang::Info(const QString& key) const {
  // Goes to the settings file rather than the map, which holds the Strings section alone. An
  // absent key gives an empty text.
  return Ini_.ReadString(QStringLiteral("Info"), key, {});
}

QString TzLang::Value(const QString& section, const QString& key, const QString& def) const {
  return Ini_.ReadString(section, key, def);
}

// For zAnim with the text "Animation" this gives "Animation:". The suffix is added even when the
// language lacks the key, so the title is then just ":".
QString PanelTitle(const TzLang& lang, const QString& key) {
  return lang.Text(key) + SuffixOf(key);
}

void TMessages::Fill(const TzLang& lang) {
  // Cleared first, so a second Fill starts afresh and keeps no text of the previous language.
  Texts_.clear();
  for (const char* key : kMessageKeys) {
    const QString k = QString::fromLatin1(key);
    // Each listed key gets an entry, even when the language file has no text for it. It is stored
    // in the spelling of the list, not folded as in TzLang, and panel keys are stored with their
    // suffix.
    Texts_.insert(k, PanelTitle(lang, k));
  }
  const QString br = QStringLiteral("\n\r\n\r");
  // Only the translated words are joined here; the marks %1 to %4 stay in the text for the sound
  // number, frequency, bits and seconds to be filled in later. They are not the marks FormatText
  // knows, which would copy them unchanged.
  SoundInfo_ = lang.Text(QStringLiteral("zSound")) + QStringLiteral(" %1.") + br +
               lang.Text(QStringLiteral("zFrequency")) + QStringLiteral(": %2 hz.") + br +
               lang.Text(QStringLiteral("zSound")) + QStringLiteral(": %3 bit(s).") + br +
               lang.Text(QStringLiteral("zDuration")) + QStringLiteral(": %4 sec.");
}

// Fills "%d" and "%s" alike with the next value in order, so "%d of %s" with "3" and "x" gives "3
// of x". Values are taken as ready text and copied without being scanned, so a "%s" inside a value
// stays as it is.
QString FormatText(const QString& format, const QStringList& values) {
  QString text;
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    // Past the end this is a null character, which matches no mark, so a "%" that ends the text is
    // copied as it stands.
    const QChar kind = i + 1 < format.size() ? format[i + 1] : QChar();
    // Both characters are consumed together, so "%%d" comes out as "%d" and takes no value.
    if (c == u'%' && kind == u'%') {
      text += u'%';
      ++i;
    } else if (c == u'%' && (kind == u'd' || kind == u's')) {
      // A mark with no value left becomes an empty text, because value() checks the range where an
      // index would not. Surplus values are ignored.
      text += values.value(next++);
      ++i;
    } else {
      // Any other character lands here, including a "%" before an unknown letter, so "%x" stays
      // whole.
      text += c;
    }
  }
  return text;
}

// The language is the file's name without its extension, so "English-USA" stands for
// Languages/English-USA.mvl under the program folder.
QString LanguageFileFor(const QString& programDir, const QString& language) {
  const QString dir = programDir + QStringLiteral("/Languages/");
  const QString chosen = dir + language + QStringLiteral(".mvl");
  // The test for an empty name keeps a file called just ".mvl" from being chosen when no language
  // is set.
  if (!language.isEmpty() && QFileInfo::exists(chosen)) return chosen;
  // Returned without looking whether it exists. If it does not, TzLang still loads, with every
  // text empty.
  return dir + QStringLiteral("English-USA.mvl");
}
