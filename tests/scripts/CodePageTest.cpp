#include <gtest/gtest.h>

#include <QDirIterator>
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

}  // namespace
