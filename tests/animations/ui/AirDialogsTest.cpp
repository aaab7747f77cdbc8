/*
 * Runs the animation page's modal dialogs without a user. Each test first hands a callback to
 * mvtest::WhenModal and then calls an Ask or Edit function, which does not return until the
 * callback has closed the dialog; the answer is checked after that. The callback reaches the
 * widgets by object name, so those names and the English texts are part of what is tested.
 */
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "animations/ui/AirDialogs.h"
#include "app/Helpers.h"
#include "scripts/MugenTokens.h"
#include "support/FakeShell.h"
#include "support/UiSupport.h"

namespace {

const QString kEnglish = QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl");

// The name must be that of a QPushButton inside the dialog, since findChild gives null for an
// unknown name or another widget type.
void Click(QWidget* dialog, const char* button) {
  dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// QSpinBox clamps setValue to its range, so a negative value that comes back unchanged in an
// answer also shows that the range admits it.
void Spin(QWidget* dialog, const char* name, int value) {
  dialog->findChild<QSpinBox*>(QString::fromLatin1(name))->setValue(value);
}

// Five different values are typed, so two fields swapped on the way to the answer would show.
TEST(AirDialogs, InterleaveAnswersTheFrameTyped) {
  mvtest::WhenModal([](QWidget* w) {
    EXPECT_EQ(w->objectName(), "InterForm");
    EXPECT_EQ(w->windowTitle(), "Interleave Sprite");
    EXPECT_EQ(w->findChild<QPushButton*>("OKBut")->text(), "Insert");
    for (const char* name : {"InterGroup", "InterImage", "InterX", "InterY", "InterTime"})
      EXPECT_EQ(w->findChild<QSpinBox*>(name)->value(), 0) << name;
    Spin(w, "InterGroup", 200);
    Spin(w, "InterImage", 3);
    Spin(w, "InterX", -12);
    Spin(w, "InterY", 7);
    Spin(w, "InterTime", -1);
    Click(w, "OKBut");
  });
  const auto answer = AskInterleave(nullptr, kEnglish);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Group, 200);
  EXPECT_EQ(answer->Image, 3);
  EXPECT_EQ(answer->X, -12);
  EXPECT_EQ(answer->Y, 7);
  EXPECT_EQ(answer->Time, -1);
}

TEST(AirDialogs, NewActionAnswersNameNumberAndTime) {
  mvtest::WhenModal([](QWidget* w) {
    EXPECT_EQ(w->objectName(), "AddAnimForm");
    EXPECT_TRUE(w->findChild<QLineEdit*>("NewName")->text().isEmpty());
    EXPECT_EQ(w->findChild<QSpinBox*>("NewNumber")->value(), 210) << "preset: the group";
    EXPECT_EQ(w->findChild<QSpinBox*>("NewTime")->value(), 1);
    w->findChild<QLineEdit*>("NewName")->setText(QStringLiteral("Jab é"));
    Spin(w, "NewTime", 4);
    Click(w, "OKBut");
  });
  const auto answer = AskNewAction(nullptr, kEnglish, 210, TCodePage::Windows1252);
  ASSERT_TRUE(answer);
  // In Windows-1252 é is the single byte E9; UTF-8 would give the two bytes C3 A9.
  EXPECT_EQ(answer->Name, QByteArray("Jab \xE9"));
  EXPECT_EQ(answer->Number, 210);
  EXPECT_EQ(answer->DefaultTime, 4);
}

TEST(AirDialogs, FindAnswersTheQueryAndNothingWhenEmpty) {
  mvtest::WhenModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Find");
    EXPECT_EQ(w->findChild<QLabel*>("FindAsk")->text(), "Action number or name:");
    w->findChild<QLineEdit*>("FindText")->setText(QStringLiteral("kick"));
    Click(w, "OKBut");
  });
  EXPECT_EQ(AskFindAction(nullptr, kEnglish), std::optional<QString>(QStringLiteral("kick")));

  // OK on an empty query counts as no answer, just like Cancel.
  mvtest::WhenModal([](QWidget* w) { Click(w, "OKBut"); });
  EXPECT_FALSE(AskFindAction(nullptr, kEnglish));
}

TEST(AirDialogs, CancelAnswersNothing) {
  mvtest::FakeShell shell;
  // The dialogs answer with different optional types, so each call is reduced to whether it has a
  // value.
  const QList<std::function<bool()>> asks = {
      [] { return AskInterleave(nullptr, kEnglish).has_value(); },
      [] { return AskNewAction(nullptr, kEnglish, 0, TCodePage::Windows1252).has_value(); },
      [&shell] {
        return EditActionText(&shell, nullptr, {"[Begin Action 1]"}, TCodePage::Windows1252)
            .has_value();
      },
      [] { return AskFindAction(nullptr, kEnglish).has_value(); },
  };
  for (qsizetype i = 0; i < asks.size(); ++i) {
    // findChild searches all descendants, so in a dialog with spin boxes it can return the line
    // edit inside one of them; the text 1 is valid there too.
    mvtest::WhenModal([](QWidget* w) {
      // Something typed first, so Cancel really throws it away.
      if (auto* line = w->findChild<QLineEdit*>()) line->setText(QStringLiteral("1"));
      Click(w, "CancelBut");
    });
    EXPECT_FALSE(asks[i]()) << i;
  }
}

TEST(AirDialogs, ActionTextKeepsEveryByte) {
  // A Shift-JIS "あ" and a lone lead byte, and 0xA0, which plain-text readings turn into a
  // blank.
  const QList<QByteArray> lines = {
      "; \x82\xA0\xE9", ";Name \xA0", "[Begin Action 7]", "0,0, 0,0, 5", "", "\r\n", ""};
  mvtest::FakeShell shell;
  QList<QByteArray> shown;
  mvtest::WhenModal([&shown](QWidget* w) {
    EXPECT_EQ(w->objectName(), "TextAction");
    EXPECT_EQ(w->windowTitle(), "Edit Action as Text");
    auto* editor = w->findChild<QsciScintilla*>("ActionText");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->lexer(), nullptr);
    const QFontMetrics metrics(editor->lexer()->defaultFont());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
              metrics.horizontalAdvance(QStringLiteral("MMMM")))
        << "a fixed-pitch font";
    shown = SplitLines(editor->text().toUtf8());
    // The leading line break closes whatever line the text ends on, so the new frame becomes a
    // line of its own and comes back as the last one.
    editor->append(QStringLiteral("\r\n0,1, 0,0, 6"));
    Click(w, "OKBut");
  });
  const auto edited = EditActionText(&shell, nullptr, lines, TCodePage::ShiftJis);
  ASSERT_TRUE(edited);
  EXPECT_EQ(shown.value(2), "[Begin Action 7]") << "one line per line";
  EXPECT_TRUE(shown.value(0).startsWith(QStringLiteral(u"; あ").toUtf8()))
      << "shown in the script's code page";
  ASSERT_GE(edited->size(), 5);
  EXPECT_EQ(edited->at(0), QByteArray("; \x82\xA0\xE9"));
  EXPECT_EQ(edited->at(1), QByteArray(";Name \xA0"));
  EXPECT_EQ(edited->at(3), "0,0, 0,0, 5");
  EXPECT_EQ(edited->last(), "0,1, 0,0, 6");
}

}  // namespace
