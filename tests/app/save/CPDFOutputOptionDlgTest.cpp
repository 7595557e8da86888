/*
 * Drives the output options dialog through real mouse and key events and checks both its widgets
 * and the results it keeps: the owner and user passwords and the four restrict flags. Each run
 * goes through RunDialog, which opens the dialog modally and acts on it from a queued call once
 * the modal loop is running. Several tests reuse one dialog object across runs, because the
 * controls are reloaded from the results at each opening and the tests check what carries over.
 * Refusals are message boxes that a DialogDriver answers in the order they are expected.
 */
#include "app/save/CPDFOutputOptionDlg.h"

#include "tests/support/DialogDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using testsupport::DialogDriver;
using Dlg = CPDFOutputOptionDlg;

namespace {

// The exact texts of the two refusals. RunDialog compares the message box text with them character
// for character, so a wording change in the dialog must be made here as well.
const QString kEmptyPasswordText = "Error: you must enter a non-empty password";
const QString kNoPermissionText =
    "Error: you've entered a password, but didn't select any permissions to require that password";

// The five check boxes, top to bottom as they stand on screen.
constexpr int kCheckBoxes[] = {Dlg::IDC_VIEWING, Dlg::IDC_COPYING, Dlg::IDC_PRINTING,
                               Dlg::IDC_ANNOTATION, Dlg::IDC_FILLING_FORMS};

// Looks the control up by its dialog id and sends a real press and release. The dialog's own
// handlers then run as they would for a user, including the enabling and disabling tied to the
// radio buttons.
void Click(Dlg* dlg, int id)
{
    QWidget* control = dlg->GetDlgItem(id);
    // A failed ASSERT here returns from Click only; the calling test records the failure and
    // carries on with its next step.
    ASSERT_NE(control, nullptr) << id;
    // Near the left edge: a check box or radio button reacts on its
    // indicator and text, not on the empty rest of its rectangle.
    const QPoint where = qobject_cast<QPushButton*>(control) ? control->rect().center()
                                                             : QPoint(4, control->height() / 2);
    QTest::mouseClick(control, Qt::LeftButton, {}, where);
}

// Casts without a check, so it is only called with ids of check boxes and radio buttons.
bool Checked(Dlg* dlg, int id)
{
    return static_cast<QAbstractButton*>(dlg->GetDlgItem(id))->isChecked();
}

QLineEdit* PasswordEdit(Dlg* dlg)
{
    return static_cast<QLineEdit*>(dlg->GetDlgItem(Dlg::IDC_PASSWORD));
}

// Runs the dialog once; `answer` drives it while it is open. The answer runs
// from an event of its own, so that a message box it opens can be answered by
// the driver in turn.
int RunDialog(Dlg& dlg, std::function<void(Dlg*)> answer,
              std::optional<QString> expectedError = std::nullopt)
{
    DialogDriver driver;
    // The first expectation is the dialog itself. The answer is queued with the dialog as context,
    // so it runs once DoModal's event loop is spinning, not before the dialog is shown.
    driver.expect<Dlg>([answer](Dlg* d) { QTimer::singleShot(0, d, [answer, d] { answer(d); }); });
    if (expectedError) {
        // Captures by reference, since expectedError and dlg outlive this callback, which runs
        // inside DoModal below. The refusal must be a critical box with an empty title, parented
        // to the dialog itself.
        driver.expect<QMessageBox>([&](QMessageBox* box) {
            EXPECT_EQ(box->text(), *expectedError);
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_EQ(box->windowTitle(), QString());
            EXPECT_EQ(box->parentWidget(), &dlg);
            box->accept();
        });
        // The refused dialog is still open: leave it with Cancel.
        driver.expect<Dlg>([](Dlg* d) { Click(d, Dlg::IDCANCEL); });
    }
    // Blocks until the dialog closes, with every dialog in between answered. The tests compare the
    // result with IDOK and IDCANCEL.
    const int result = dlg.DoModal();
    // Fails the test when an expected dialog never appeared, for instance when a case expects a
    // refusal that the dialog did not show.
    EXPECT_TRUE(driver.allAnswered());
    return result;
}

void ExpectControlsEnabled(Dlg* dlg, bool enabled)
{
    // Only the password edit and the five check boxes follow the radio buttons, and the same flag
    // is expected of all six.
    EXPECT_EQ(dlg->GetDlgItem(Dlg::IDC_PASSWORD)->isEnabled(), enabled);
    for (int id : kCheckBoxes)
        EXPECT_EQ(dlg->GetDlgItem(id)->isEnabled(), enabled) << id;
    // The label and the radio buttons never change.
    EXPECT_TRUE(dlg->GetDlgItem(Dlg::IDC_STATIC)->isEnabled());
    EXPECT_TRUE(dlg->GetDlgItem(Dlg::IDC_UNPROTECTED)->isEnabled());
    EXPECT_TRUE(dlg->GetDlgItem(Dlg::IDC_PROTECT)->isEnabled());
}

} // namespace

TEST(CPDFOutputOptionDlg, FirstOpeningIsUnprotectedWithEverythingDisabled)
{
    Dlg dlg;
    RunDialog(dlg, [](Dlg* d) {
        EXPECT_EQ(d->windowTitle(), "Output Options");
        EXPECT_TRUE(Checked(d, Dlg::IDC_UNPROTECTED));
        EXPECT_FALSE(Checked(d, Dlg::IDC_PROTECT));
        ExpectControlsEnabled(d, false);
        EXPECT_EQ(PasswordEdit(d)->echoMode(), QLineEdit::Password);
        // OK is the default button, which is what lets Return in the password edit confirm in
        // EnterConfirmsAndEscapeCancels.
        EXPECT_TRUE(static_cast<QPushButton*>(d->GetDlgItem(Dlg::IDOK))->isDefault());
        Click(d, Dlg::IDCANCEL);
    });
}

TEST(CPDFOutputOptionDlg, LayoutFollowsTheTemplate)
{
    // The layout is read without running the dialog, so the geometry is already in place once the
    // constructor returns.
    Dlg dlg;
    // Check boxes from the top: Viewing, Copying, Printing, Annotation, Filling Forms.
    const QStringList labels = {"Viewing", "Copying", "Printing", "Annotation", "Filling Forms"};
    // Starts below any real top, so the first box passes with any top of zero or more and each
    // later one must lie strictly lower.
    int previousTop = -1;
    for (int i = 0; i < 5; ++i) {
        auto* box = static_cast<QCheckBox*>(dlg.GetDlgItem(kCheckBoxes[i]));
        EXPECT_EQ(box->text(), labels[i]);
        EXPECT_GT(box->geometry().top(), previousTop) << labels[i].toStdString();
        previousTop = box->geometry().top();
    }
    // Everything lies inside the dialog; OK stands left of Cancel on one row.
    const QRect client(QPoint(0, 0), dlg.size());
    // Every control of the template is checked against the dialog's client rectangle. That
    // rectangle starts at the origin because a child's geometry is relative to the dialog.
    for (int id : {Dlg::IDOK, Dlg::IDCANCEL, Dlg::IDC_UNPROTECTED, Dlg::IDC_PROTECT,
                   Dlg::IDC_PASSWORD, Dlg::IDC_STATIC, Dlg::IDC_VIEWING, Dlg::IDC_PRINTING,
                   Dlg::IDC_ANNOTATION, Dlg::IDC_FILLING_FORMS, Dlg::IDC_COPYING})
        EXPECT_TRUE(client.contains(dlg.GetDlgItem(id)->geometry())) << id;
    const QRect ok = dlg.GetDlgItem(Dlg::IDOK)->geometry();
    const QRect cancel = dlg.GetDlgItem(Dlg::IDCANCEL)->geometry();
    EXPECT_EQ(ok.top(), cancel.top());
    // OK's right edge must end before Cancel's left edge, so the two buttons cannot overlap.
    EXPECT_LT(ok.right(), cancel.left());

    // Tab order is the template's, not the screen's: Filling Forms before Copying.
    QWidget* w = dlg.GetDlgItem(Dlg::IDOK);
    // Walks the focus chain from OK; each id must be the next widget that takes Tab focus. Labels
    // and other widgets without Tab focus are skipped, but an extra focusable widget would break
    // the order.
    for (int id : {Dlg::IDCANCEL, Dlg::IDC_UNPROTECTED, Dlg::IDC_PROTECT, Dlg::IDC_PASSWORD,
                   Dlg::IDC_VIEWING, Dlg::IDC_PRINTING, Dlg::IDC_ANNOTATION, Dlg::IDC_FILLING_FORMS,
                   Dlg::IDC_COPYING}) {
        // Advances at least once, so w is never compared with the widget it started from.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        EXPECT_EQ(w, dlg.GetDlgItem(id)) << id;
    }
}

TEST(CPDFOutputOptionDlg, RadioButtonsEnableAndDisableKeepingWhatWasEntered)
{
    Dlg dlg;
    RunDialog(dlg, [](Dlg* d) {
        Click(d, Dlg::IDC_PROTECT);
        ExpectControlsEnabled(d, true);
        QTest::keyClicks(PasswordEdit(d), "secret");
        Click(d, Dlg::IDC_PRINTING);
        Click(d, Dlg::IDC_COPYING);

        Click(d, Dlg::IDC_UNPROTECTED);
        ExpectControlsEnabled(d, false);
        // The password typed while protected is still in the disabled edit. Printing and Copying
        // stay ticked and Viewing stays clear.
        EXPECT_EQ(PasswordEdit(d)->text(), "secret");
        EXPECT_TRUE(Checked(d, Dlg::IDC_PRINTING));
        EXPECT_TRUE(Checked(d, Dlg::IDC_COPYING));
        EXPECT_FALSE(Checked(d, Dlg::IDC_VIEWING));

        Click(d, Dlg::IDC_PROTECT);
        ExpectControlsEnabled(d, true);
        Click(d, Dlg::IDCANCEL);
    });
}

// One confirmation scenario: the password typed and the boxes clicked in order after choosing
// Protect, whether Unprotected is chosen again before OK, and the results expected afterwards.
struct ConfirmCase
{
    const char* name;
    bool protect;
    QString password;
    std::vector<int> ticked;
    std::optional<QString> error; // the dialog refuses with this message
    QString owner;
    QString user;
    // The expected restrict flags. Across the cases below, each ticked box other than Viewing sets
    // its own flag, while Viewing sets the user password instead.
    bool printing, annotation, fillingForms, copying;
};

class ConfirmTest : public ::testing::TestWithParam<ConfirmCase>
{};

TEST_P(ConfirmTest, ValidatesAndSetsTheResults)
{
    const ConfirmCase& c = GetParam();
    Dlg dlg;
    const int result = RunDialog(
        dlg,
        [&](Dlg* d) {
            // Choices are made while protected, so the controls take them,
            // then "Unprotected" is chosen again where the case says so.
            Click(d, Dlg::IDC_PROTECT);
            // Typed while Protect is chosen, so the edit is enabled and takes the keys.
            QTest::keyClicks(PasswordEdit(d), c.password);
            for (int id : c.ticked)
                Click(d, id);
            // Choosing Unprotected last leaves the typed password and ticks in the controls, so
            // the case shows that OK then ignores them.
            if (!c.protect)
                Click(d, Dlg::IDC_UNPROTECTED);
            Click(d, Dlg::IDOK);
        },
        c.error);

    // A refused case ends through the Cancel that RunDialog queues after the message box, so its
    // result is IDCANCEL.
    EXPECT_EQ(result, c.error ? Dlg::IDCANCEL : Dlg::IDOK);
    // A refused case expects the results of a fresh dialog, empty passwords and clear flags, since
    // nothing is stored on refusal.
    EXPECT_EQ(dlg.m_ownerPassword, c.owner);
    EXPECT_EQ(dlg.m_userPassword, c.user);
    EXPECT_EQ(dlg.m_restrictPrinting, c.printing);
    EXPECT_EQ(dlg.m_restrictAnnotation, c.annotation);
    EXPECT_EQ(dlg.m_restrictFillingForms, c.fillingForms);
    EXPECT_EQ(dlg.m_restrictCopying, c.copying);
}

// Cases are named by their name field. PermissionsWithoutViewing types pw and ticks Printing,
// Annotation and Filling Forms, giving owner pw, no user password, those three flags set and
// Copying clear. ProtectedButNothingGiven shows that an empty password with no ticks is accepted,
// while either one without the other is refused.
INSTANTIATE_TEST_SUITE_P(
    CPDFOutputOptionDlg, ConfirmTest,
    ::testing::Values(ConfirmCase{"EmptyPasswordWithABox",
                                  true,
                                  "",
                                  {Dlg::IDC_PRINTING},
                                  kEmptyPasswordText,
                                  "",
                                  "",
                                  false,
                                  false,
                                  false,
                                  false},
                      ConfirmCase{"PasswordWithoutBoxes",
                                  true,
                                  "pw",
                                  {},
                                  kNoPermissionText,
                                  "",
                                  "",
                                  false,
                                  false,
                                  false,
                                  false},
                      ConfirmCase{"ProtectedButNothingGiven",
                                  true,
                                  "",
                                  {},
                                  std::nullopt,
                                  "",
                                  "",
                                  false,
                                  false,
                                  false,
                                  false},
                      ConfirmCase{"UnprotectedIgnoresPasswordAndBoxes",
                                  false,
                                  "pw",
                                  {Dlg::IDC_VIEWING, Dlg::IDC_COPYING},
                                  std::nullopt,
                                  "",
                                  "",
                                  false,
                                  false,
                                  false,
                                  false},
                      ConfirmCase{"ViewingOnly",
                                  true,
                                  "pw",
                                  {Dlg::IDC_VIEWING},
                                  std::nullopt,
                                  "pw",
                                  "pw",
                                  false,
                                  false,
                                  false,
                                  false},
                      ConfirmCase{"ViewingAndCopying",
                                  true,
                                  "pw",
                                  {Dlg::IDC_VIEWING, Dlg::IDC_COPYING},
                                  std::nullopt,
                                  "pw",
                                  "pw",
                                  false,
                                  false,
                                  false,
                                  true},
                      ConfirmCase{"PermissionsWithoutViewing",
                                  true,
                                  "pw",
                                  {Dlg::IDC_PRINTING, Dlg::IDC_ANNOTATION, Dlg::IDC_FILLING_FORMS},
                                  std::nullopt,
                                  "pw",
                                  "",
                                  true,
                                  true,
                                  true,
                                  false},
                      ConfirmCase{"CopyingOnly",
                                  true,
                                  "pw",
                                  {Dlg::IDC_COPYING},
                                  std::nullopt,
                                  "pw",
                                  "",
                                  false,
                                  false,
                                  false,
                                  true}),
    [](const ::testing::TestParamInfo<ConfirmCase>& info) { return info.param.name; });

TEST(CPDFOutputOptionDlg, ReopeningShowsTheLastConfirmation)
{
    Dlg dlg;
    RunDialog(dlg, [](Dlg* d) {
        Click(d, Dlg::IDC_PROTECT);
        QTest::keyClicks(PasswordEdit(d), "pw");
        Click(d, Dlg::IDC_VIEWING);
        Click(d, Dlg::IDC_COPYING);
        Click(d, Dlg::IDOK);
    });
    // The same object is opened again, and the controls come back from the results of the last OK,
    // not from the defaults.
    RunDialog(dlg, [](Dlg* d) {
        EXPECT_TRUE(Checked(d, Dlg::IDC_PROTECT));
        ExpectControlsEnabled(d, true);
        EXPECT_EQ(PasswordEdit(d)->text(), "pw");
        EXPECT_TRUE(Checked(d, Dlg::IDC_VIEWING));
        EXPECT_TRUE(Checked(d, Dlg::IDC_COPYING));
        EXPECT_FALSE(Checked(d, Dlg::IDC_PRINTING));
        // Changes that are cancelled are not kept.
        Click(d, Dlg::IDC_PRINTING);
        // Appends to the "pw" already shown, giving "pwmore", before the run is cancelled.
        QTest::keyClicks(PasswordEdit(d), "more");
        Click(d, Dlg::IDCANCEL);
    });
    // Cancel kept the results of the first run and dropped the extra tick and the longer password.
    EXPECT_EQ(dlg.m_ownerPassword, "pw");
    EXPECT_EQ(dlg.m_userPassword, "pw");
    EXPECT_TRUE(dlg.m_restrictCopying);
    EXPECT_FALSE(dlg.m_restrictPrinting);
    // A third opening reloads from those results again, so the cancelled edits do not reappear in
    // the controls either.
    RunDialog(dlg, [](Dlg* d) {
        EXPECT_EQ(PasswordEdit(d)->text(), "pw");
        EXPECT_FALSE(Checked(d, Dlg::IDC_PRINTING));
        Click(d, Dlg::IDCANCEL);
    });
}

TEST(CPDFOutputOptionDlg, ProtectedWithoutPasswordReopensDisabled)
{
    Dlg dlg;
    // Protect with an empty password and no ticks is accepted and stores empty results.
    RunDialog(dlg, [](Dlg* d) {
        Click(d, Dlg::IDC_PROTECT);
        Click(d, Dlg::IDOK);
    });
    RunDialog(dlg, [](Dlg* d) {
        // The radio button shows the choice, but the controls follow the
        // (empty) results until the radio button is clicked again.
        EXPECT_TRUE(Checked(d, Dlg::IDC_PROTECT));
        ExpectControlsEnabled(d, false);
        // Clicking the radio button that is already chosen still enables the controls.
        Click(d, Dlg::IDC_PROTECT);
        ExpectControlsEnabled(d, true);
        Click(d, Dlg::IDCANCEL);
    });
}

TEST(CPDFOutputOptionDlg, RefusedConfirmationLeavesEarlierResults)
{
    Dlg dlg;
    // The first confirmation stores owner pw, no user password and the printing flag.
    RunDialog(dlg, [](Dlg* d) {
        Click(d, Dlg::IDC_PROTECT);
        QTest::keyClicks(PasswordEdit(d), "pw");
        Click(d, Dlg::IDC_PRINTING);
        Click(d, Dlg::IDOK);
    });
    RunDialog(
        dlg,
        [](Dlg* d) {
            // Printing is still ticked from the reload, so clearing the password triggers the
            // empty-password refusal.
            PasswordEdit(d)->clear();
            Click(d, Dlg::IDOK);
        },
        kEmptyPasswordText);
    // The refused OK left the earlier results whole.
    EXPECT_EQ(dlg.m_ownerPassword, "pw");
    EXPECT_EQ(dlg.m_userPassword, "");
    EXPECT_TRUE(dlg.m_restrictPrinting);
}

TEST(CPDFOutputOptionDlg, EnterConfirmsAndEscapeCancels)
{
    Dlg dlg;
    EXPECT_EQ(RunDialog(dlg,
                        [](Dlg* d) {
                            Click(d, Dlg::IDC_PROTECT);
                            QTest::keyClicks(PasswordEdit(d), "pw");
                            Click(d, Dlg::IDC_VIEWING);
                            // Return in the password edit reaches the default OK button and
                            // confirms.
                            QTest::keyClick(PasswordEdit(d), Qt::Key_Return);
                        }),
              Dlg::IDOK);
    EXPECT_EQ(dlg.m_userPassword, "pw");
    // Escape cancels the second run, and the user password from the first run stays.
    EXPECT_EQ(RunDialog(dlg, [](Dlg* d) { QTest::keyClick(d, Qt::Key_Escape); }), Dlg::IDCANCEL);
    EXPECT_EQ(dlg.m_userPassword, "pw");
}
