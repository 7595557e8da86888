/*
 * Tests CGenericNotifyDlg: its layout in dialog units, and the value DoModal returns together with
 * the don't-ask flag for each way the user closes it. It also covers how a link click goes first
 * to the NotifyLinkHandler and then to the rich edit control, where focus goes on a text click,
 * and a saved picture. Each test sets the dialog's public fields, then RunDialog shows it modally
 * while a DialogDriver runs a lambda on the open dialog that checks it and closes it.
 * Parameterised suites list their cases as rows named by CaseName.
 */
#include "General/UI/CGenericNotifyDlg.h"

#include "General/UI/AppMainWindow.h"
#include "General/UI/CSmartRichEditCtrl.h"
#include "General/UI/DialogUnits.h"
#include "General/UI/NotifyLinkHandler.h"
#include "platform/os/OsWindowMessage.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestOutput.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using testsupport::DialogDriver;

namespace {

// Cases are named by their rows.
const auto CaseName = [](const auto& info) { return std::string(info.param.name); };

// The answer is queued before DoModal, since DoModal does not return until the dialog closes, so
// the answer must close it. allAnswered then checks that the queued answer ran.
int RunDialog(CGenericNotifyDlg& dlg, std::function<void(CGenericNotifyDlg*)> answer)
{
    DialogDriver driver;
    driver.expect<CGenericNotifyDlg>(std::move(answer));
    const int result = dlg.DoModal();
    EXPECT_TRUE(driver.allAnswered());
    return result;
}

// Null when the id is missing or the item is not a push button.
QPushButton* Button(CGenericNotifyDlg* dlg, int id)
{
    return qobject_cast<QPushButton*>(dlg->GetDlgItem(id));
}

QCheckBox* CheckBox(CGenericNotifyDlg* dlg)
{
    return qobject_cast<QCheckBox*>(dlg->GetDlgItem(CGenericNotifyDlg::IDC_DONT_ASK));
}

// Left click on the middle of character `pos` of the dialog's text.
void ClickText(CGenericNotifyDlg* dlg, int pos)
{
    CSmartRichEditCtrl* edit = dlg->m_richEdit;
    QTextCursor c(edit->document());
    // The midpoint between the cursor rectangles before and after the character lands inside that
    // character, at the height of its line.
    c.setPosition(pos);
    const QRect left = edit->cursorRect(c);
    c.setPosition(pos + 1);
    const QRect right = edit->cursorRect(c);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {},
                      QPoint((left.x() + right.x()) / 2, left.center().y()));
}

} // namespace

TEST(CGenericNotifyDlg, LaysOutTemplate335)
{
    CGenericNotifyDlg dlg(nullptr, nullptr);
    // Every expected rectangle is in dialog units and is turned into pixels with the dialog's own
    // font, so expected and actual sizes follow the same font.
    const DialogUnits du(dlg.font());
    EXPECT_EQ(dlg.size(), du.ToPixels(278, 94));
    EXPECT_EQ(dlg.windowTitle(), "Dialog");
    struct Expected
    {
        int id;
        QRect rect;
    };
    // Items 1 and 2 are the OK and Cancel buttons checked below; 1127 and 1359 are checked only
    // for position.
    for (const Expected& e :
         {Expected{1, du.ToPixels(165, 73, 50, 14)}, Expected{2, du.ToPixels(221, 73, 50, 14)},
          Expected{1127, du.ToPixels(7, 77, 140, 10)},
          Expected{1359, du.ToPixels(7, 7, 264, 52)}}) {
        ASSERT_NE(dlg.GetDlgItem(e.id), nullptr) << e.id;
        EXPECT_EQ(dlg.GetDlgItem(e.id)->geometry(), e.rect) << e.id;
    }
    EXPECT_EQ(Button(&dlg, 1)->text(), "OK");
    EXPECT_TRUE(Button(&dlg, 1)->isDefault());
    EXPECT_EQ(Button(&dlg, 2)->text(), "Cancel");
    EXPECT_EQ(CheckBox(&dlg)->text(), "Don't ask me again");
    EXPECT_TRUE(dlg.m_richEdit->isReadOnly());
}

namespace {

// What the owner asked for, what the user does, what comes back.
struct ResultCase
{
    // showCancel, showCheckBox and dontAskBefore go into the dialog before it is shown; result and
    // dontAskAfter are what DoModal and m_dontAskAgain hold afterwards.
    const char* name;
    bool showCancel;
    bool showCheckBox;
    bool dontAskBefore;
    std::function<void(CGenericNotifyDlg*)> user;
    int result;
    bool dontAskAfter;
};

// Lets gtest print a row by its name instead of its bytes.
void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotifyResults : public ::testing::TestWithParam<ResultCase>
{};

TEST_P(NotifyResults, ReturnsButtonAndCheckBoxState)
{
    const ResultCase& c = GetParam();
    CGenericNotifyDlg dlg(nullptr, nullptr);
    dlg.m_showCancel = c.showCancel;
    dlg.m_showCheckBox = c.showCheckBox;
    dlg.m_dontAskAgain = c.dontAskBefore;
    dlg.m_caption = "Folvane";
    dlg.m_text = "Plain text";
    // The answer first checks that the fields set above reached the open dialog, then acts as the
    // user.
    const int result = RunDialog(dlg, [&](CGenericNotifyDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Folvane");
        EXPECT_EQ(CheckBox(d)->isVisible(), c.showCheckBox);
        EXPECT_EQ(CheckBox(d)->isChecked(), c.dontAskBefore);
        EXPECT_EQ(Button(d, 2)->isVisible(), c.showCancel);
        c.user(d);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dlg.m_dontAskAgain, c.dontAskAfter);
}

const auto clickOk = [](CGenericNotifyDlg* d) { QTest::mouseClick(Button(d, 1), Qt::LeftButton); };
const auto clickCancel = [](CGenericNotifyDlg* d) {
    QTest::mouseClick(Button(d, 2), Qt::LeftButton);
};
// Clicks the check box, which flips it from its starting state, then does the given action.
const auto tickThen = [](std::function<void(CGenericNotifyDlg*)> then) {
    return [then](CGenericNotifyDlg* d) {
        QTest::mouseClick(CheckBox(d), Qt::LeftButton);
        then(d);
    };
};
const auto pressEscape = [](CGenericNotifyDlg* d) { QTest::keyClick(d, Qt::Key_Escape); };
const auto closeBox = [](CGenericNotifyDlg* d) { d->close(); };

// The rows show that the check box state is kept only on OK. TickedThenCancel starts unticked, is
// ticked, is cancelled and ends false; TickedThenEscape starts ticked, is unticked, is escaped and
// ends true. Escape and the close box return 2, as Cancel does, even when Cancel is hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotifyResults,
    ::testing::Values(
        ResultCase{"Ok", true, true, false, clickOk, 1, false},
        ResultCase{"TickedThenOk", true, true, false, tickThen(clickOk), 1, true},
        ResultCase{"UntickedThenOk", true, true, true, tickThen(clickOk), 1, false},
        ResultCase{"TickedThenCancel", true, true, false, tickThen(clickCancel), 2, false},
        ResultCase{"TickedThenEscape", true, true, true, tickThen(pressEscape), 2, true},
        ResultCase{"CloseBox", true, true, true, closeBox, 2, true},
        ResultCase{"NoCheckBox", true, false, false, clickOk, 1, false},
        ResultCase{"OkAlone", false, true, false, clickOk, 1, false},
        ResultCase{"OkAloneEscape", false, false, false, pressEscape, 2, false}),
    CaseName);

} // namespace

TEST(CGenericNotifyDlg, OkTakesCancelsPlaceWithoutCancel)
{
    CGenericNotifyDlg dlg(nullptr, nullptr);
    dlg.m_showCancel = false;
    dlg.m_text = "Saved.";
    RunDialog(dlg, [](CGenericNotifyDlg* d) {
        const DialogUnits du(d->font());
        // With Cancel hidden, OK moves to the rectangle Cancel has in the template.
        EXPECT_EQ(Button(d, 1)->geometry(), du.ToPixels(221, 73, 50, 14));
        EXPECT_FALSE(Button(d, 2)->isVisible());
        d->accept();
    });
}

namespace {

// Records each link it is offered, sets closeDialog to m_closes and returns m_takes, so rows can
// choose whether it handles the link and whether the dialog closes.
class RecordingHandler : public NotifyLinkHandler
{
public:
    RecordingHandler(bool takes, bool closes) : m_takes(takes), m_closes(closes) {}
    bool OnLink(const QString& href, bool& closeDialog) override
    {
        // The dialog hands over closeDialog as false; only the handler may set it.
        EXPECT_FALSE(closeDialog);
        seen << href;
        closeDialog = m_closes;
        return m_takes;
    }
    QStringList seen;

private:
    bool m_takes, m_closes;
};

// Set as the app's main window; counts and accepts events of the control's help message type.
class HelpWindow : public QWidget
{
public:
    int requests = 0;
    bool event(QEvent* e) override
    {
        if (static_cast<int>(e->type()) == CSmartRichEditCtrl::CommandHelpMessage()) {
            ++requests;
            return true;
        }
        return QWidget::event(e);
    }
};

struct HandlerCase
{
    const char* name;
    bool hasHandler;
    bool takes;
    bool closes;
    bool closedByLink; // else the test ends it with Cancel
    // Help events the main window should receive.
    int helpRequests;
};

void PrintTo(const HandlerCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotifyLinks : public ::testing::TestWithParam<HandlerCase>
{};

TEST_P(NotifyLinks, HandlerFirstThenTheControl)
{
    const HandlerCase& c = GetParam();
    HelpWindow mainWindow;
    SetAppMainWindow(&mainWindow);
    RecordingHandler handler(c.takes, c.closes);
    CGenericNotifyDlg dlg(nullptr, c.hasHandler ? &handler : nullptr);
    dlg.m_text = "Read <a href=\"help://9\">this</a>.";
    dlg.m_dontAskAgain = false;
    bool stillOpen = false;
    const int result = RunDialog(dlg, [&](CGenericNotifyDlg* d) {
        // The check box is ticked before the link is clicked, so the last check shows that closing
        // through the handler does not keep it.
        QTest::mouseClick(CheckBox(d), Qt::LeftButton);
        // Position 6 of "Read this." is the h of the link text.
        ClickText(d, 6);
        // Runs pending events so the link's effects have happened before the dialog is checked.
        QCoreApplication::processEvents();
        stillOpen = d->isVisible();
        if (stillOpen)
            d->reject();
    });
    // Clears the main window before mainWindow is destroyed at the end of the test.
    SetAppMainWindow(nullptr);
    EXPECT_EQ(handler.seen, c.hasHandler ? QStringList{"help://9"} : QStringList{});
    EXPECT_EQ(stillOpen, !c.closedByLink);
    EXPECT_EQ(result, c.closedByLink ? CGenericNotifyDlg::IDOK : CGenericNotifyDlg::IDCANCEL);
    // A handler's close is not the OK button: the check box is not taken.
    EXPECT_FALSE(dlg.m_dontAskAgain);
    EXPECT_EQ(mainWindow.requests, c.helpRequests);
}

// Help reaches the main window exactly when no handler takes the link. A handler that declines but
// asks to close leaves the dialog open.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotifyLinks,
    ::testing::Values(HandlerCase{"NoHandler", false, false, false, false, 1},
                      HandlerCase{"HandlerDeclines", true, false, true, false, 1},
                      HandlerCase{"HandlerTakes", true, true, false, false, 0},
                      HandlerCase{"HandlerTakesAndCloses", true, true, true, true, 0}),
    CaseName);

} // namespace

TEST(CGenericNotifyDlg, ClickOnTheTextLeavesTheFocusOnTheDialog)
{
    CGenericNotifyDlg dlg(nullptr, nullptr);
    dlg.m_text = "A <a href=\"https://example.org/\">link</a> and text";
    RunDialog(dlg, [](CGenericNotifyDlg* d) {
        d->activateWindow();
        // Position 12 is the e of the plain word "text", outside the link.
        ClickText(d, 12);
        EXPECT_FALSE(d->m_richEdit->hasFocus());
        d->reject();
    });
}

TEST(CGenericNotifyDlg, PictureOfTheDialog)
{
    CGenericNotifyDlg dlg(nullptr, nullptr);
    dlg.m_caption = "Folvane";
    dlg.m_text = "The merged file was saved. <b>Bold</b>, <i>italic</i> and a "
                 "<a href=\"http://example.org/\">link</a>.\nA second line.";
    dlg.m_showCancel = false;
    RunDialog(dlg, [](CGenericNotifyDlg* d) {
        // Saves a picture of the shown dialog with bold, italic, a link and a line break; only the
        // save itself is checked.
        const QString file = testsupport::TestOutputPath("notify-dialog.png");
        EXPECT_TRUE(d->grab().save(file));
        d->accept();
    });
}
