#include <gtest/gtest.h>

#include <QByteArray>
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

// Every key that the main program and its dialogs read from [Strings]: the contract between the
// windows and the language files.
// clang-format off
const char* const kWindowKeys[] = {
    "zA", "zAbout", "zAboutMsg", "zAbrPalImg", "zAcAnim", "zAdd", "zAddAIR", "zAddCLSN1",
    "zAddClsn1", "zAddCLSN2", "zAddClsn2", "zAddEndSpr", "zAddGAIR", "zAddImage", "zAddUpd",
    "zAIRExt", "zAIRName", "zAlign", "zAllExt", "zAllFrames", "zAllGrupo", "zAnim", "zAnimation",
    "zAnPre", "zApply", "zApplyAImg", "zApplyAll", "zApplyAllCor", "zApplyAllEff", "zApplyAllImg",
    "zApplyAllTime", "zArqTipo", "zAskReplaceText", "zAssociations", "zAssocSelect", "zAuthor",
    "zAutoApplyPal", "zAutoBackup", "zAutoCrop", "zAutoInsCombo", "zAutoInsSt", "zAutoMap",
    "zAutoOrg", "zAxis", "zBack", "zBackColor", "zBackTol", "zBackward", "zBase", "zBgnAct",
    "zBits", "zBlueGreen", "zBlueShadow", "zBoldName", "zBrace", "zBright", "zCAir", "zCancel",
    "zCaseSensitive", "zCellSize", "zCenter", "zCenterImg", "zChamaHelper", "zChange", "zChannels",
    "zChar", "zCharLet", "zCharName", "zChegAnim", "zChute", "zClarear", "zClear", "zClearHistory",
    "zClose", "zCloseActive", "zCloseAll", "zClsn1Attack", "zClsn2Colision", "zCmd", "zCMDEditSt",
    "zCMDExt", "zCMDName", "zCmdNameIns", "zCmdNameTitle", "zCNSExt", "zCNSName1", "zCNSName2",
    "zCNSName3", "zColor", "zColorEffect", "zCombo", "zComboTrigg", "zComm", "zCommands",
    "zConfirmReplace", "zConstants", "zContact", "zConvert", "zConvert24Bit", "zConvertSFF",
    "zConvertToGIF", "zCopy", "zCorA", "zCorrerFrente", "zCorrerTras", "zCorS", "zCreateDate",
    "zCrop", "zCropAll", "zCrossAIR", "zCrossSFF", "zCrouch", "zCustom", "zCut", "zDec", "zDef",
    "zDefaultTime", "zDefClsn", "zDEFExt", "zDefSelCor", "zDelChar", "zDelCLSN", "zDelClsn",
    "zDelete", "zDelExist", "zDelGrupo", "zDelMsg", "zDelQuest", "zDevAt", "zDirection", "zDisName",
    "zDisplayName", "zDist", "zDosExec", "zDosMugenExe", "zDuplErro", "zDuplicate", "zDuplImg",
    "zDuplLink", "zDuplOpt", "zDuplSpr", "zDuration", "zEdit", "zEditActionTxt", "zEditarCmd",
    "zEditCMD", "zEditTxt", "zEffects", "zEnd", "zErase", "zEscExp", "zEscurecer", "zExaminar",
    "zExecParam", "zExit", "zExitMsg", "zExpEditor", "zExpFormat", "zExpl", "zExportHTML",
    "zExportRTF", "zExportSom", "zExportSpr", "zExtApp", "zFakeEffects", "zFakeSpr", "zFile",
    "zFind", "zFindAsk", "zFindSpr", "zFindTxt", "zFire", "zFixAllSpr", "zForWard", "zForward",
    "zFrames", "zFrequency", "zFromCursor", "zGlobalInfo", "zGolpeName", "zGolpes", "zGrapplet",
    "zGreenRed", "zGroup", "zGroupNo", "zGuideLines", "zHelp", "zHelpDesm", "zHelperAction",
    "zHelperName", "zHelperState", "zHelpLev", "zHelpPerde", "zHelpSai", "zHelpVence", "zHomePage",
    "zHorizInv", "zHuewright", "zImage", "zImagemDe", "zImageNo", "zImgEdit", "zImgNameComm",
    "zInc", "zIndivInfo", "zInsert", "zInsertCmd", "zInterSpr", "zIntro", "zInvalidFolder",
    "zInvertH", "zInvertV", "zInvertVH", "zKeyboard", "zLangAviso", "zLangInfo", "zLangs", "zLapis",
    "zLataTinta", "zLeft", "zLight", "zLineError", "zLinkedAt", "zListACT", "zLnkSpr", "zLoopStart",
    "zMagAnim", "zMagDano", "zMagSpr", "zMail", "zMapClsn", "zMarcarSel", "zMarcarTudo",
    "zMiniPanel", "zMono", "zMountSFF", "zMountSND", "zMove10Down", "zMove10Up", "zMoveBot",
    "zMoveDown", "zMoveImg", "zMoveTop", "zMoveUp", "zMugenVer", "zName", "zNew", "zNewBG",
    "zNewImage", "zNewSBG", "zNo", "znonText", "zNoOptimize", "zNormalize", "zNoSprFind",
    "zNotepad", "zNotFindFile", "zNothing", "zNotRun", "zNotSpace", "zNotSprMaker", "zNums",
    "zOffsetView", "zOK", "zOpen", "zOpenChar", "zOperation", "zOptGlobal", "zOptimizeOK",
    "zOptIndiv", "zOptions", "zOrgSpr", "zOtimize", "zOverMsg", "zPainelPalOrg", "zPainelPrinc",
    "zPalette", "zPalHelp1", "zPalHelp2", "zPalHelp3", "zPalM", "zPalOrd", "zPalSprLnk", "zParOpen",
    "zPaste", "zPedra", "zPegaCor", "zPercent", "zPeriod", "zPlay", "zPlayLoop", "zPluginError",
    "zPrev", "zPrevPal", "zProj", "zPropria", "zRAngle", "zRCenter", "zRedBlue", "zRedo",
    "zRegularExp", "zRename", "zReOpen", "zReplace", "zReplaceText", "zReplaceTxt", "zResamMass",
    "zResample", "zReSize", "zResize", "zRight", "zRotate", "zRulers", "zSAgrComm", "zSaiHelpTime",
    "zSave", "zSaveAll", "zSaveAs", "zSaveImgs", "zSaveInImg", "zSavePcx", "zSaveSelImgs",
    "zSaveSnds", "zSearchFor", "zSearchRplTxt", "zSelCorImg", "zSelectedOnly", "zSFFExt",
    "zSFFName", "zShow", "zSizeComm", "zSLayout", "zSMail", "zSNDExt", "zSNDName", "zSoco",
    "zSoltMag", "zSound", "zSoundInfo", "zSoundNo", "zSounds", "zSpecialThx", "zSprErr", "zSprites",
    "zSSite", "zSsText", "zStand", "zStandingAnim", "zStAnimHitNum", "zStAnimNum", "zStAnimProj1",
    "zStAnimProj2", "zStart", "zStateName", "zStates", "zStateType", "zStDanoNum", "zStDefNum",
    "zStExpAnim", "zSTExt", "zSTitle", "zStop", "zSynColors", "zSyntax", "zTamBmp", "zTeleport",
    "zTemplates", "zTempName", "zText", "zTime", "zTools", "zTop", "zTotAddSons", "zTotAddSpr",
    "zTrans", "zTransp", "zTrigger", "zTriggerState", "zTrocaClsn", "zTrocaCor", "zTrocacor",
    "zTXTExt", "zType", "zUnCheckAll", "zUndo", "zUntitled", "zUpdateList", "zUse", "zUseLine",
    "zUsePrevClsn", "zValue", "zVertBox", "zVertInv", "zView", "zViewImgPal", "zVoltar", "zVolume",
    "zWAVExt", "zWholeWords", "zWinExec", "zWinMugenExe", "zWriteFormat", "zXAxis", "zYAxis",
    "zYes", "zYesToAll", "zZoomAdd", "zZoomSub",
    // The questions asked before a command changes a whole archive.
    "zConvertAllAsk", "zCropAllAsk", "zDelGroupAsk",
    // A version 2 sprite archive shown read-only.
    "zConvertV1", "zSffV2Note", "zSffV2Offer", "zSffV2Save", "zSffV2ReadOnly", "zSffV2Converted",
    "zSffV2DefNames",
    // The code page of the shown document.
    "zEncoding",
};
// clang-format on

// Texts used as printf formats, with the conversions the program fills in, in order.
const struct {
  const char* key;
  const char* conversions;
} kFormats[] = {
    {"zTotAddSpr", "%d"},     {"zTotAddSons", "%d"},       {"zSoxFailed", "%d"},
    {"zSoxDone", "%d"},       {"zAskReplaceText", "%s"},   {"zDelGroupAsk", "%d %d"},
    {"zCropAllAsk", "%d"},    {"zConvertAllAsk", "%d %s"}, {"zBackupCount", "%d"},
    {"zNotStarted", "%s"},    {"zSffV2Offer", "%s"},       {"zSffV2Converted", "%s"},
    {"zSffV2DefNames", "%s"}, {"zChangedOnDisk", "%s"},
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
  QStringList missing;
  for (const char* key : kWindowKeys) {
    if (strings.value(QString::fromLatin1(key)).isEmpty()) missing << QString::fromLatin1(key);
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
