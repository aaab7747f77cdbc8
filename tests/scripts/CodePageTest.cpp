#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>

#include "scripts/CodePage.h"
#include "support/TestSupport.h"

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

TEST(CodePage, DetectsShiftJisOnlyWhenEveryHighByteFitsAPair) {
  const struct {
    const char* what;
    QByteArray bytes;
    TCodePage page;
  } cases[] = {
      {"ASCII", "[Data]\r\nlife = 1000\r\n", TCodePage::Windows1252},
      // "これは" in Shift-JIS.
      {"Japanese comment", "; " + Bytes({0x82, 0xB1, 0x82, 0xEA, 0x82, 0xCD}) + "\r\n",
       TCodePage::ShiftJis},
      {"half-width katakana beside a pair", Bytes({0xB1, 0x82, 0xB1}), TCodePage::ShiftJis},
      // "é" (0xE9) then a blank: no Shift-JIS trail byte.
      {"Western comment", "; caf" + Bytes({0xE9}) + " noir\r\n", TCodePage::Windows1252},
      // "été": 0xE9 't' could be a pair, the second 0xE9 before the line end cannot.
      {"Western word", "; " + Bytes({0xE9}) + "t" + Bytes({0xE9}) + "\r\n", TCodePage::Windows1252},
      {"katakana only", Bytes({0xB1, 0xB2}), TCodePage::Windows1252},
      {"lead byte at the end", "x" + Bytes({0x82}), TCodePage::Windows1252},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectCodePage(c.bytes), c.page) << c.what;
}

// Accented Western letters followed by ASCII letters also form valid Shift-JIS pairs; only
// bytes that read as plausible Japanese (kana, common kanji, runs of pairs) are taken for it.
TEST(CodePage, WesternTextIsNotTakenForJapanese) {
  const char* western[] = {
      "; Acci\u00f3n r\u00e1pida: peque\u00f1o golpe",
      "Se\u00f1or",
      "a\u00f1o",
      "; Fr\u00e9d\u00e9ric -- coup de pied sp\u00e9cial",
      "cr\u00e8me br\u00fbl\u00e9e",
      "Pok\u00e9mon",
      "gar\u00e7on",
      "; Ataque r\u00e1pido, prote\u00e7\u00e3o n\u00e3o",
      "S\u00e3o Paulo",
      "Jo\u00e3o",
      "M\u00e4dchen",
      "sch\u00f6n",
      "; Spezialangriff: Fl\u00fcgel, \u00dcberschlag",
      "the hero\u2019s kick",
      "; Golpe r\u00e1pido\r\n[State 200, ataque]\r\n; Frappe sp\u00e9ciale "
      "d\u00e9clench\u00e9e\r\n"
      "; Schl\u00e4gt zur\u00fcck\r\n; Prote\u00e7\u00e3o m\u00e1xima\r\n",
  };
  for (const char* text : western) {
    const QString shown = QString::fromUtf8(text);
    const std::optional<QByteArray> bytes = EncodeText(shown, TCodePage::Windows1252);
    ASSERT_TRUE(bytes) << text;
    EXPECT_EQ(DetectCodePage(*bytes), TCodePage::Windows1252) << text;
  }
  // Shift-JIS bytes: a short name, one kanji, kana with ASCII trail bytes, a key name after
  // a Latin letter, a full comment, a line of code.
  const QByteArray japanese[] = {
      "\x83\x65\x83\x58\x83\x67.sff",        // テスト.sff
      "\x8C\x95",                            // 剣
      "\x8B\xAD\x83\x70\x83\x93\x83\x60",    // 強パンチ
      "; \x8E\xE3\x83\x4C\x83\x62\x83\x4E",  // ; 弱キック
      "X\x83\x4C\x81\x5B",                   // Xキー
      "; \x82\xB1\x82\xEA\x82\xCDKFM\x82\xCC\x92\xE8\x90\x94\x82\xC6\x8F\xF3\x91\xD4"
      "\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC5\x82\xB7\x81\x42\r\n",  // ; これはKFMの…
      "[State 1000, \x95\x4B\x8E\x45\x8B\x5A]\r\nvalue = 0 ; \x94\x67\x93\xAE\x8C\x9D\r\n",
  };
  for (const QByteArray& bytes : japanese)
    EXPECT_EQ(DetectCodePage(bytes), TCodePage::ShiftJis) << bytes.toHex().toStdString();
}

TEST(CodePage, DecodesWhatTheCodePageHoldsAndKeepsEveryOtherByte) {
  // "これ" and a half-width katakana; then a lone lead byte before a line end, 0x80 and 0xFD,
  // which Shift-JIS does not define.
  const QByteArray sjis = Bytes({0x82, 0xB1, 0x82, 0xEA, 0xB1, 0x82, 0x0D, 0x0A, 0x80, 0xFD});
  const QString text = DecodeText(sjis, TCodePage::ShiftJis);
  EXPECT_EQ(text.left(3), QString::fromUtf8("これｱ"));
  EXPECT_EQ(text.mid(3), QString(QChar(kKeptByteFirst + 0x82)) + "\r\n" +
                             QChar(kKeptByteFirst + 0x80) + QChar(kKeptByteFirst + 0xFD));
  EXPECT_EQ(EncodeText(text, TCodePage::ShiftJis), sjis);

  const QByteArray western = "caf" + Bytes({0xE9, 0x80, 0x81});
  const QString shown = DecodeText(western, TCodePage::Windows1252);
  EXPECT_EQ(shown.left(5), QString::fromUtf8("café€"));
  EXPECT_EQ(EncodeText(shown, TCodePage::Windows1252), western);
  // Latin-1 is the raw view: one character per byte.
  EXPECT_EQ(DecodeText(western, TCodePage::Latin1), QString::fromLatin1(western));
}

TEST(CodePage, AnyBytesComeBackInEveryCodePage) {
  QByteArray bytes(4096, '\0');
  QRandomGenerator random(27);
  for (char& b : bytes) b = static_cast<char>(random.bounded(256));
  for (TCodePage page : {TCodePage::ShiftJis, TCodePage::Windows1252, TCodePage::Latin1})
    EXPECT_EQ(EncodeText(DecodeText(bytes, page), page), bytes) << CodePageName(page).toStdString();
}

TEST(CodePage, ACharacterTheCodePageCannotHoldIsRefusedWhereItIs) {
  qsizetype at = -1;
  EXPECT_FALSE(EncodeText(QString::fromUtf8("ok é"), TCodePage::ShiftJis, &at));
  EXPECT_EQ(at, 3);
  EXPECT_FALSE(CanEncode(QString::fromUtf8("日本"), TCodePage::Windows1252));
  EXPECT_TRUE(CanEncode(QString::fromUtf8("日本"), TCodePage::ShiftJis));
  EXPECT_FALSE(CanEncode(QString::fromUtf8("😀"), TCodePage::ShiftJis)) << "outside the BMP";
  EXPECT_EQ(EncodeText(QString::fromUtf8("日本"), TCodePage::ShiftJis),
            Bytes({0x93, 0xFA, 0x96, 0x7B}));
}

TEST(CodePage, NamesReadBack) {
  for (TCodePage page : {TCodePage::ShiftJis, TCodePage::Windows1252, TCodePage::Latin1})
    EXPECT_EQ(CodePageFromName(CodePageName(page)), page);
  EXPECT_EQ(CodePageFromName("sjis"), TCodePage::ShiftJis);
  EXPECT_EQ(CodePageFromName("1252"), TCodePage::Windows1252);
  EXPECT_FALSE(CodePageFromName("utf-16"));
}

// Every text file of the corpus characters decodes in its detected code page and encodes back
// to the same bytes; kfm.cns is Shift-JIS and its first Japanese comment reads as written.
TEST(CodePageCorpus, EveryTextFileComesBackByteForByte) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  QDirIterator it(
      mvtest::CorpusDir(),
      {"*.cns", "*.st", "*.cmd", "*.air", "*.def", "*.CNS", "*.ST", "*.CMD", "*.AIR", "*.DEF"},
      QDir::Files, QDirIterator::Subdirectories);
  int files = 0, japanese = 0;
  while (it.hasNext()) {
    const QString path = it.next();
    const QByteArray bytes = mvtest::ReadAll(path);
    const TCodePage page = DetectCodePage(bytes);
    japanese += page == TCodePage::ShiftJis;
    EXPECT_EQ(EncodeText(DecodeText(bytes, page), page), bytes) << path.toStdString();
    ++files;
  }
  EXPECT_GT(files, 0);
  const QByteArray kfm = mvtest::ReadAll(mvtest::CorpusDir() + "/kfm/kfm.cns");
  ASSERT_EQ(DetectCodePage(kfm), TCodePage::ShiftJis);
  const QString text = DecodeText(kfm, TCodePage::ShiftJis);
  EXPECT_TRUE(text.contains(QString::fromUtf8("; これはKFMの定数と状態のファイルです。")));
  std::printf("%d corpus text files, %d of them Shift-JIS\n", files, japanese);
}

// The corpus characters written in Shift-JIS stay Shift-JIS, however few their Japanese
// comments; the Western ones stay Windows-1252.
TEST(CodePageCorpus, JapaneseFilesStayJapanese) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  const struct {
    const char* file;
    TCodePage page;
  } cases[] = {
      {"kfm/kfm.cns", TCodePage::ShiftJis},
      {"kfm/kfm.cmd", TCodePage::ShiftJis},
      {"truez/true_z_license_free_chara.def", TCodePage::ShiftJis},
      {"truez/kfm.cns", TCodePage::ShiftJis},
      {"truez/kfm.air", TCodePage::ShiftJis},
      {"truez/airdash.cns", TCodePage::ShiftJis},
      {"truez/power.cns", TCodePage::ShiftJis},
      {"kfm/kfm.def", TCodePage::Windows1252},
      {"kfm/kfm.air", TCodePage::Windows1252},
  };
  for (const auto& c : cases) {
    const QString path = mvtest::CorpusDir() + "/" + c.file;
    if (!QFileInfo::exists(path)) GTEST_SKIP() << c.file << " absent from the corpus";
    EXPECT_EQ(DetectCodePage(mvtest::ReadAll(path)), c.page) << c.file;
  }
}

}  // namespace
