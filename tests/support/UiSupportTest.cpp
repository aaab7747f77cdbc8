/*
 * Runs real modal dialogs through `exec()` and closes them from callbacks registered beforehand.
 * The callbacks note each dialog's object name, so the resulting list shows which dialogs were
 * answered and in what order. The tests finish by checking that the shared list behind
 * `ModalWaits()` is empty, so no wait outlives its test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QString>

#include "support/UiSupport.h"

namespace {

// Call this only while a test runs: `current_test_info()` is null at other times, and it is
// dereferenced here.
const ::testing::TestInfo& ThisTest() {
  return *::testing::UnitTest::GetInstance()->current_test_info();
}

TEST(WhenModal, AnswersTheNextDialogAndWaitsNoLonger) {
  QDialog first;
  QDialog second;
  QStringList answered;
  // The second wait is for a dialog over the first, so it must pass the first one by.
  mvtest::WhenModal([&](QWidget* w) {
    answered << w->objectName();
    // Has to be registered before `second.exec()`, which blocks until some callback accepts the
    // dialog.
    mvtest::WhenModal(
        [&](QWidget* over) {
          answered << over->objectName();
          static_cast<QDialog*>(over)->accept();
        },
        w);
    second.exec();
    static_cast<QDialog*>(w)->accept();
  });
  first.setObjectName(QStringLiteral("first"));
  second.setObjectName(QStringLiteral("second"));
  first.exec();
  EXPECT_EQ(answered, (QStringList{"first", "second"}));
  EXPECT_TRUE(mvtest::detail::ModalWaits().empty());
}

TEST(WhenModal, ADialogThatNeverOpensFailsTheTestAtTheLineThatWaitedForIt) {
  const struct {
    bool over;
    const char* message;
  } cases[] = {
      {false, "expected a modal dialog, but none opened before the test ended"},
      {true, "expected a modal dialog over \"Question\" (YesNo), but none opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    QDialog question;
    question.setWindowTitle(QStringLiteral("Question"));
    question.setObjectName(QStringLiteral("YesNo"));
    ::testing::TestPartResultArray failures;
    int line = 0;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      // `__LINE__ + 1` is the line of the `WhenModal` call, so the two statements must stay
      // adjacent.
      line = __LINE__ + 1;
      mvtest::WhenModal([](QWidget*) {}, c.over ? &question : nullptr);
      // What the test's end does, here where its failure can be caught.
      mvtest::detail::ModalWaitsAtTestEnd().OnTestEnd(ThisTest());
    }
    // An assertion, because reading result 0 of an empty array would abort the program.
    ASSERT_EQ(failures.size(), 1);
    const ::testing::TestPartResult& failure = failures.GetTestPartResult(0);
    EXPECT_TRUE(failure.nonfatally_failed());
    EXPECT_STREQ(failure.file_name(), __FILE__);
    EXPECT_EQ(failure.line_number(), line);
    EXPECT_THAT(failure.message(), ::testing::HasSubstr(c.message));
    EXPECT_TRUE(mvtest::detail::ModalWaits().empty()) << "the wait ends with its test";
  }
}

TEST(EveryModal, AnswersEachShowingOfEveryDialogWhileItLives) {
  QDialog question;
  QDialog files;
  question.setObjectName(QStringLiteral("question"));
  files.setObjectName(QStringLiteral("files"));
  QStringList answered;
  {
    // Lives in its own block so that it is destroyed before the final look at the waits.
    mvtest::EveryModal every([&](QWidget* w) {
      answered << w->objectName();
      static_cast<QDialog*>(w)->accept();
    });
    question.exec();
    files.exec();
    // The same dialog a second time: an answer is given per showing, not per dialog object.
    question.exec();
  }
  EXPECT_EQ(answered, (QStringList{"question", "files", "question"}));
  EXPECT_TRUE(mvtest::detail::ModalWaits().empty()) << "it leaves no wait behind";
}

}  // namespace
