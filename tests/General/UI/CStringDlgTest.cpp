/*
 * Checks CStringDlg, a modal dialog that asks for one text, using DialogDriver to answer the
 * dialog while DoModal runs. Each test sets the public m_ fields first, drives the open dialog
 * inside a callback, and then reads the result code and m_value. The cases cover when OK is
 * enabled or refused, trimming of the accepted text, the length limit, digits-only input, password
 * and several-line modes, the title and help. The last test goes through ShowPasswordPromptDlg,
 * expecting the same dialog in password mode, parented to the nearest widget above the object
 * passed in.
 */
#include "General/UI/CStringDlg.h"
#include "General/UI/PasswordPromptDlg.h"

#include "tests/support/DialogDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

using testsupport::DialogDriver;

namespace {

QWidget* editOf(CStringDlg* dlg)
{
    // Password mode types into a separate IDC_PASSWORD edit, while the plain IDC_EDIT stays
    // hidden.
    return dlg->GetDlgItem(dlg->m_passwordMode ? CStringDlg::IDC_PASSWORD : CStringDlg::IDC_EDIT);
}

QString textOf(QWidget* edit)
{
    // A single line is a QLineEdit and several lines a QPlainTextEdit. Any other widget yields a
    // marker string, so the comparison fails instead of crashing.
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        return plain->toPlainText();
    return "<no edit>";
}

QPushButton* okOf(CStringDlg* dlg)
{
    return qobject_cast<QPushButton*>(dlg->GetDlgItem(CStringDlg::IDOK));
}

// Runs `dlg` modally; `answer` drives it while it is open.
int runDialog(CStringDlg& dlg, std::function<void(CStringDlg*)> answer)
{
    // expect registers the callback for the next CStringDlg shown. allAnswered is false if no such
    // dialog ever appeared during DoModal.
    DialogDriver driver;
    driver.expect<CStringDlg>(std::move(answer));
    const int result = dlg.DoModal();
    EXPECT_TRUE(driver.allAnswered());
    return result;
}

void clickOk(CStringDlg* dlg)
{
    QTest::mouseClick(okOf(dlg), Qt::LeftButton);
}

} // namespace

// How the OK button follows the text, before and after typing.
struct OkRuleCase
{
    const char* name;
    QString start;
    bool allowEmpty;
    bool okAtStart;
    QString typed;
    bool okAfterTyping;
};

void PrintTo(const OkRuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class CStringDlgOkRule : public ::testing::TestWithParam<OkRuleCase>
{};

// OK starts enabled for an empty start value even though that value would be refused. Once text is
// typed, OK follows whether the text holds a character that is not blank. With m_allowEmpty it is
// always enabled. For example, BlankStart begins with OK off for "   " and turns it on after an x
// is typed.
TEST_P(CStringDlgOkRule, EnablesOkOnlyForTextThatIsNotBlank)
{
    const OkRuleCase& c = GetParam();
    CStringDlg dlg;
    dlg.m_value = c.start;
    dlg.m_allowEmpty = c.allowEmpty;
    const int result = runDialog(dlg, [&](CStringDlg* d) {
        EXPECT_EQ(okOf(d)->isEnabled(), c.okAtStart);
        QTest::keyClicks(editOf(d), c.typed);
        EXPECT_EQ(okOf(d)->isEnabled(), c.okAfterTyping);
        d->reject();
    });
    EXPECT_EQ(result, CStringDlg::IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CStringDlgOkRule,
    ::testing::Values(OkRuleCase{"EmptyStartThenLetter", "", false, true, "a", true},
                      OkRuleCase{"EmptyStartThenSpaces", "", false, true, "   ", false},
                      OkRuleCase{"BlankStart", "   ", false, false, "x", true},
                      OkRuleCase{"TextStart", "abc", false, true, " ", true},
                      OkRuleCase{"AllowEmptySpaces", "", true, true, "  ", true},
                      OkRuleCase{"AllowEmptyBlankStart", "  ", true, true, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CStringDlg, DeletingTheOnlyCharacterDisablesOk)
{
    CStringDlg dlg;
    runDialog(dlg, [](CStringDlg* d) {
        QTest::keyClick(editOf(d), Qt::Key_A);
        EXPECT_TRUE(okOf(d)->isEnabled());
        // Deleting down to empty text turns OK off, unlike an empty start value, which leaves it
        // on.
        QTest::keyClick(editOf(d), Qt::Key_Backspace);
        EXPECT_FALSE(okOf(d)->isEnabled());
        d->reject();
    });
}

TEST(CStringDlg, OkOnBlankTextKeepsTheDialogOpenWithTheFocusInTheEdit)
{
    CStringDlg dlg;
    dlg.m_value = "keep";
    const int result = runDialog(dlg, [](CStringDlg* d) {
        // OK starts enabled with an empty start value; pressing it is refused.
        auto* edit = qobject_cast<QLineEdit*>(editOf(d));
        edit->clear();
        QTest::mouseClick(okOf(d), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), edit);
        // The result stays Rejected, showing that the click did not accept the dialog.
        EXPECT_EQ(d->result(), QDialog::Rejected);
        d->reject();
    });
    EXPECT_EQ(result, CStringDlg::IDCANCEL);
}

TEST(CStringDlg, OkWithEmptyStartValueIsRefused)
{
    CStringDlg dlg;
    runDialog(dlg, [](CStringDlg* d) {
        // OK is enabled for the empty start value, yet the click is still refused.
        EXPECT_TRUE(okOf(d)->isEnabled());
        clickOk(d);
        EXPECT_TRUE(d->isVisible());
        // The click took the focus to OK; the refusal gives it back.
        EXPECT_EQ(d->focusWidget(), editOf(d));
        d->reject();
    });
}

// What comes back after OK.
struct ResultCase
{
    const char* name;
    bool passwordMode;
    bool multiLine;
    bool allowEmpty;
    QString start;
    QString typed;
    QString expected;
};

void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.name;
}

class CStringDlgResult : public ::testing::TestWithParam<ResultCase>
{};

// Typed text is appended to the start value. The accepted text is trimmed of spaces and tabs
// unless m_allowEmpty is set. For example, "  secret  " comes back as "secret", while
// AllowEmptyKeepsSpaces returns "  a  " untouched.
TEST_P(CStringDlgResult, ReturnsTheAcceptedText)
{
    const ResultCase& c = GetParam();
    CStringDlg dlg;
    dlg.m_passwordMode = c.passwordMode;
    dlg.m_multiLine = c.multiLine;
    dlg.m_allowEmpty = c.allowEmpty;
    dlg.m_value = c.start;
    const int result = runDialog(dlg, [&](CStringDlg* d) {
        QTest::keyClicks(editOf(d), c.typed);
        clickOk(d);
    });
    EXPECT_EQ(result, CStringDlg::IDOK);
    EXPECT_EQ(dlg.m_value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CStringDlgResult,
    ::testing::Values(ResultCase{"Plain", false, false, false, "", "name", "name"},
                      ResultCase{"AppendedToStart", false, false, false, "ab", "cd", "abcd"},
                      ResultCase{"TrimmedPassword", true, false, false, "", "  secret  ", "secret"},
                      ResultCase{"TabsTrimmed", false, false, false, "\tx\t", "", "x"},
                      ResultCase{"AllowEmptyKeepsSpaces", false, false, true, "", "  a  ", "  a  "},
                      ResultCase{"AllowEmptyAcceptsNothing", false, false, true, "", "", ""},
                      ResultCase{"MultiLineAppendsAtEnd", false, true, false, "first", "+",
                                 "first+"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CStringDlg, EscapeCancelsAndLeavesTheValue)
{
    CStringDlg dlg;
    dlg.m_value = "start";
    const int result = runDialog(dlg, [](CStringDlg* d) {
        QTest::keyClicks(editOf(d), "more");
        QTest::keyClick(editOf(d), Qt::Key_Escape);
    });
    EXPECT_EQ(result, CStringDlg::IDCANCEL);
    // m_value is written only on OK, so cancelling keeps the start value.
    EXPECT_EQ(dlg.m_value, "start");
}

TEST(CStringDlg, EnterPressesOkInASingleLine)
{
    CStringDlg dlg;
    const int result = runDialog(dlg, [](CStringDlg* d) {
        QTest::keyClicks(editOf(d), "x");
        // In a single line, Return acts as OK.
        QTest::keyClick(editOf(d), Qt::Key_Return);
    });
    EXPECT_EQ(result, CStringDlg::IDOK);
    EXPECT_EQ(dlg.m_value, "x");
}

TEST(CStringDlg, PasswordModeHidesTheCharactersInTheSecondEdit)
{
    CStringDlg dlg;
    dlg.m_passwordMode = true;
    runDialog(dlg, [](CStringDlg* d) {
        auto* password = qobject_cast<QLineEdit*>(d->GetDlgItem(CStringDlg::IDC_PASSWORD));
        auto* plain = d->GetDlgItem(CStringDlg::IDC_EDIT);
        ASSERT_TRUE(password);
        EXPECT_TRUE(password->isVisible());
        // The plain edit is hidden in password mode, and the focus starts in the password edit.
        EXPECT_FALSE(plain->isVisible());
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d->focusWidget(), password);
        d->reject();
    });
}

TEST(CStringDlg, TitleIsTheCaptionOrTheTemplateTitle)
{
    for (const QString& caption : {QString(), QString("Enter Password for a.pdf")}) {
        CStringDlg dlg;
        dlg.m_caption = caption;
        QString title;
        runDialog(dlg, [&](CStringDlg* d) {
            title = d->windowTitle();
            d->reject();
        });
        // An empty caption leaves the dialog template's own title, "Dialog".
        EXPECT_EQ(title, caption.isEmpty() ? QString("Dialog") : caption);
    }
}

// The edit stops taking characters at the limit.
struct LimitCase
{
    const char* name;
    bool multiLine;
    // Left empty to keep the constructor's limit, which the Default cases show to be 255
    // characters. A value of 0 removes the limit.
    std::optional<int> maxLength;
    int typed;
    int kept;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class CStringDlgLimit : public ::testing::TestWithParam<LimitCase>
{};

TEST_P(CStringDlgLimit, StopsAtTheMaximumLength)
{
    const LimitCase& c = GetParam();
    CStringDlg dlg;
    dlg.m_multiLine = c.multiLine;
    if (c.maxLength)
        dlg.m_maxLength = *c.maxLength;
    runDialog(dlg, [&](CStringDlg* d) {
        // Types c.typed copies of 'x', one key at a time.
        QTest::keyClicks(editOf(d), QString(c.typed, 'x'));
        EXPECT_EQ(textOf(editOf(d)).size(), c.kept);
        d->reject();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CStringDlgLimit,
    ::testing::Values(LimitCase{"Default", false, std::nullopt, 300, 255},
                      LimitCase{"Five", false, 5, 9, 5}, LimitCase{"MultiLineFive", true, 5, 9, 5},
                      LimitCase{"MultiLineDefault", true, std::nullopt, 300, 255},
                      LimitCase{"ZeroMeansNoLimit", false, 0, 300, 300}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit stops typing; a start text already over it stays whole and may
// shrink, but not grow again.
TEST(CStringDlg, StartTextOverTheLimitIsKeptAndCannotGrow)
{
    for (bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "several lines" : "one line");
        CStringDlg dlg;
        dlg.m_multiLine = multiLine;
        dlg.m_maxLength = 5;
        dlg.m_value = "0123456789";
        const int result = runDialog(dlg, [](CStringDlg* d) {
            QWidget* edit = editOf(d);
            EXPECT_EQ(textOf(edit), "0123456789");
            // End moves the cursor past the last character, so the x would be appended.
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, "x");
            EXPECT_EQ(textOf(edit), "0123456789");
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, "y");
            // After the backspace the text is 9 characters long, still over the limit of 5, so the
            // y is refused.
            EXPECT_EQ(textOf(edit), "012345678");
            clickOk(d);
        });
        EXPECT_EQ(result, CStringDlg::IDOK);
        EXPECT_EQ(dlg.m_value, "012345678");
    }
}

TEST(CStringDlg, NumbersOnlySwallowsOtherCharacters)
{
    for (bool multiLine : {false, true}) {
        CStringDlg dlg;
        dlg.m_numbersOnly = true;
        dlg.m_multiLine = multiLine;
        runDialog(dlg, [](CStringDlg* d) {
            QTest::keyClicks(editOf(d), "a1b2 3");
            // Letters and the space are all dropped, leaving only the digits.
            EXPECT_EQ(textOf(editOf(d)), "123");
            d->reject();
        });
    }
}

TEST(CStringDlg, MultiLineIsTallerAndEnterStartsANewLine)
{
    CStringDlg single;
    int singleHeight = 0;
    int editHeight = 0;
    runDialog(single, [&](CStringDlg* d) {
        singleHeight = d->height();
        editHeight = editOf(d)->height();
        d->reject();
    });

    CStringDlg dlg;
    dlg.m_multiLine = true;
    dlg.m_value = "one";
    const int result = runDialog(dlg, [&](CStringDlg* d) {
        auto* edit = qobject_cast<QPlainTextEdit*>(editOf(d));
        ASSERT_TRUE(edit);
        // The edit is three times the single-line height and the dialog grows by twice that
        // height. For example, a 20 px edit becomes 60 px and the dialog grows by 40.
        EXPECT_EQ(d->height(), singleHeight + 2 * editHeight);
        EXPECT_EQ(edit->height(), 3 * editHeight);
        // The cursor starts at the end of "one", so typing appends.
        EXPECT_EQ(edit->textCursor().position(), 3);
        EXPECT_EQ(d->focusWidget(), edit);
        // In several-line mode, Return adds a line break and leaves the dialog open.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "two");
        EXPECT_TRUE(d->isVisible());
        clickOk(d);
    });
    EXPECT_EQ(result, CStringDlg::IDOK);
    EXPECT_EQ(dlg.m_value, "one\ntwo");
}

TEST(CStringDlg, SelectAllSelectsTheStartText)
{
    for (bool multiLine : {false, true}) {
        CStringDlg dlg;
        dlg.m_multiLine = multiLine;
        dlg.m_selectAll = true;
        dlg.m_value = "whole";
        runDialog(dlg, [](CStringDlg* d) {
            if (auto* line = qobject_cast<QLineEdit*>(editOf(d)))
                EXPECT_EQ(line->selectedText(), "whole");
            else
                EXPECT_EQ(qobject_cast<QPlainTextEdit*>(editOf(d))->textCursor().selectedText(),
                          "whole");
            // Typing replaces the selection.
            QTest::keyClicks(editOf(d), "new");
            clickOk(d);
        });
        EXPECT_EQ(dlg.m_value, "new");
    }
}

TEST(CStringDlg, PasswordTogetherWithSeveralLinesIsRefused)
{
    CStringDlg dlg;
    dlg.m_passwordMode = true;
    dlg.m_multiLine = true;
    DialogDriver driver; // any dialog shown here fails the test
    // This combination is refused without showing anything, and the result is IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), CStringDlg::IDCANCEL);
}

TEST(CStringDlg, HelpIdGivesContextHelpAndF1)
{
    std::vector<unsigned> shown;
    // The handler is static, so it is cleared after the loop. Later tests would otherwise call a
    // lambda whose captured vector is gone.
    CStringDlg::SetHelpHandler([&](unsigned id) { shown.push_back(id); });
    for (unsigned helpId : {0u, 42u}) {
        CStringDlg dlg;
        dlg.m_helpId = helpId;
        runDialog(dlg, [&](CStringDlg* d) {
            // The context help button is present only when a help id is set. F1 with id 0 calls no
            // handler, so only 42 is recorded.
            EXPECT_EQ(d->windowFlags().testFlag(Qt::WindowContextHelpButtonHint), helpId != 0);
            QTest::keyClick(editOf(d), Qt::Key_F1);
            d->reject();
        });
    }
    CStringDlg::SetHelpHandler({});
    EXPECT_EQ(shown, std::vector<unsigned>{42u});
}

TEST(PasswordPromptDlg, ReturnsThePasswordOnlyAfterOk)
{
    QWidget owner;
    QObject child(&owner);
    for (bool confirm : {true, false}) {
        DialogDriver driver;
        driver.expect<CStringDlg>([&](CStringDlg* d) {
            EXPECT_EQ(d->windowTitle(), "Enter Password for x.pdf");
            EXPECT_EQ(d->parentWidget(), &owner);
            // The typed " pw " is trimmed on OK, so "pw" comes back. On cancel the caller's string
            // keeps its old value.
            QTest::keyClicks(d->GetDlgItem(CStringDlg::IDC_PASSWORD), " pw ");
            if (confirm)
                clickOk(d);
            else
                d->reject();
        });
        QString password = "before";
        EXPECT_EQ(ShowPasswordPromptDlg(&child, "Enter Password for x.pdf", password), confirm);
        EXPECT_EQ(password, confirm ? "pw" : "before");
        EXPECT_TRUE(driver.allAnswered());
    }
}
