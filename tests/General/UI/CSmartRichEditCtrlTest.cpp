/*
 * Checks how CSmartRichEditCtrl turns markup made of b, i and a tags into shown text, formatting
 * runs and a list of link ranges, and what a click on a link does. Each rendering case feeds
 * SetMarkupText and compares three readings: the plain text, the runs FormattingOf reads back from
 * the document, and the m_links entries LinksOf reads. Several cases with a bad tag expect the
 * text from that tag on, or all of it, left exactly as written. The click tests use a parent that
 * answers the link message and a main window that records help posts. A click is expected to offer
 * its target to the parent first, and to act on the scheme only when the parent answers 0.
 */
#include "General/UI/CSmartRichEditCtrl.h"

#include "General/UI/AppMainWindow.h"
#include "platform/os/OsWindowMessage.h"
#include "tests/support/UrlRecorder.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Cases are named by their rows.
const auto CaseName = [](const auto& info) { return std::string(info.param.name); };

// The formatting the control shows, one entry per run of equal formatting:
// "b[0,4)" bold, "i[..)" italic, "a[..)" link (underlined and anchored).
QString FormattingOf(const CSmartRichEditCtrl& ctrl)
{
    QStringList runs;
    // Walks every block and every fragment in it. A fragment is a run of one character format, so
    // a bold run that gains italic part way through reads as two b entries, as in
    // ItalicInsideBold: b[0,4) b[4,7) i[4,7).
    for (QTextBlock block = ctrl.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat fmt = f.charFormat();
            // Positions are document positions counted across blocks, and each block break takes
            // one position, so in CrLfBeforeBold "two" sits at [4,7).
            const QString range =
                QStringLiteral("[%1,%2)").arg(f.position()).arg(f.position() + f.length());
            // One fragment can give up to three entries, always in the order b, i, a. Any weight
            // at or above bold counts as bold.
            if (fmt.fontWeight() >= QFont::Bold)
                runs << "b" + range;
            if (fmt.fontItalic())
                runs << "i" + range;
            // A link is listed only when the fragment is both an anchor and underlined. Either one
            // alone adds nothing.
            if (fmt.isAnchor() && fmt.fontUnderline())
                runs << "a" + range;
        }
    }
    // The result is an empty string when nothing is formatted, which is how the cases write "no
    // formatting".
    return runs.join(' ');
}

// Reads the control's m_links directly, in stored order, as [cpMin,cpMax)=href. The cases expect
// these bounds to match the document positions of the link text, for example [4,9) for "topic" in
// "See topic now.".
QString LinksOf(const CSmartRichEditCtrl& ctrl)
{
    QStringList links;
    for (const RichEditLink& l : ctrl.m_links)
        links << QStringLiteral("[%1,%2)=%3").arg(l.cpMin).arg(l.cpMax).arg(l.href);
    return links.join(' ');
}

// One row per case: the markup fed in, and the three readings the control must show for it.
struct MarkupCase
{
    const char* name;
    QString markup;
    QString text;       // what the control shows
    QString formatting; // FormattingOf
    QString links;      // LinksOf
};

// Prints only the row name, so a failing case is reported by name and gtest does not print the raw
// struct.
void PrintTo(const MarkupCase& c, std::ostream* os)
{
    *os << c.name;
}

class MarkupRendering : public ::testing::TestWithParam<MarkupCase>
{};

TEST_P(MarkupRendering, ShowsTextFormattingAndLinks)
{
    const MarkupCase& c = GetParam();
    CSmartRichEditCtrl ctrl;
    ctrl.SetMarkupText(c.markup);
    EXPECT_EQ(ctrl.toPlainText(), c.text);
    EXPECT_EQ(FormattingOf(ctrl), c.formatting);
    EXPECT_EQ(LinksOf(ctrl), c.links);
    // Both event bits must be set exactly when at least one link was made, and both clear
    // otherwise. For example, LinkWithoutTarget makes no link, so neither bit may be set.
    const uint32_t linkBits = CSmartRichEditCtrl::ENM_LINK | CSmartRichEditCtrl::ENM_SELCHANGE;
    EXPECT_EQ(ctrl.GetEventMask() & linkBits, c.links.isEmpty() ? 0u : linkBits);
}

// In TargetWithoutQuotes and LinkWithoutTarget the a tags leave the text but make no link, so an
// unquoted or missing href yields plain text. In BrOpensBold the "<br>" stays as text, yet the
// bold after it still applies: nine characters precede "bold", giving b[9,13).
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupRendering,
    ::testing::Values(
        MarkupCase{"LinkAroundOneWord", "See <a href=\"help://12\">topic</a> now.",
                   "See topic now.", "a[4,9)", "[4,9)=help://12"},
        MarkupCase{"BoldFirstItalicLast", "<b>Bold</b> middle <i>last</i>", "Bold middle last",
                   "b[0,4) i[12,16)", ""},
        MarkupCase{"ItalicInsideBold", "<b>one <i>two</i></b>", "one two", "b[0,4) b[4,7) i[4,7)",
                   ""},
        MarkupCase{"LinkInsideBoldAfterText", "x <b>y <a href=\"http://e.org/\">z</a></b>", "x y z",
                   "b[2,4) b[4,5) a[4,5)", "[4,5)=http://e.org/"},
        MarkupCase{"BoldClosedByItalic", "<b>x</i> y", "<b>x</i> y", "", ""},
        MarkupCase{"ParagraphTagStopsAll", "<p>a <b>b</b>", "<p>a <b>b</b>", "", ""},
        MarkupCase{"UnknownTagAfterGoodOnes", "<b>ok</b> then <x>rest <b>no</b>",
                   "ok then <x>rest <b>no</b>", "b[0,2)", ""},
        MarkupCase{"EmptyTagStays", "a <> <b>b</b>", "a <> b", "b[5,6)", ""},
        MarkupCase{"NeverClosed", "<b>never", "<b>never", "", ""},
        MarkupCase{"ClosingWithoutOpening", "x</b> <b>y</b>", "x</b> <b>y</b>", "", ""},
        MarkupCase{"LongClosingName", "<b>x</bold>", "<b>x</bold>", "", ""},
        MarkupCase{"UpperCaseLink", "<A HREF=\"http://e.org/\">X</A>", "X", "a[0,1)",
                   "[0,1)=http://e.org/"},
        MarkupCase{"BrOpensBold", "<br>line <b>bold</b>", "<br>line bold", "b[9,13)", ""},
        MarkupCase{"LinkWithoutTarget", "<a>plain</a> <a href=x>y</a>", "plain y", "", ""},
        MarkupCase{"TargetWithoutQuotes", "<a href=abcdef>y</a>", "y", "", ""},
        MarkupCase{"SpacesAroundTarget", "<a    href=\"mailto:a@b.c\"  >m</a>", "m", "a[0,1)",
                   "[0,1)=mailto:a@b.c"},
        MarkupCase{"TwoLinks", "<a href=\"http://a.b/\">A</a> and <a href=\"help://3\">B</a>",
                   "A and B", "a[0,1) a[6,7)", "[0,1)=http://a.b/ [6,7)=help://3"},
        MarkupCase{"LoneLessThan", "a < b <b>c</b>", "a < b <b>c</b>", "", ""},
        MarkupCase{"CrLfBeforeBold", "one\r\n<b>two</b>", "one\ntwo", "b[4,7)", ""},
        MarkupCase{"EmptyMarkup", "", "", "", ""}),
    CaseName);

// A parent that answers the link message and records what it was offered.
class LinkParent : public QWidget
{
public:
    // Stored as the message result. The cases that set it to 1 expect nothing opened and nothing
    // posted, so any nonzero answer means the parent handled the link.
    intptr_t answer = 0;
    QStringList offered;

    bool event(QEvent* e) override
    {
        // The message number is only known at run time from LinkNotifyMessage, so the event type
        // is compared as an int.
        if (static_cast<int>(e->type()) == CSmartRichEditCtrl::LinkNotifyMessage()) {
            auto* m = static_cast<OsMessageEvent*>(e);
            EXPECT_EQ(m->wParam(), 0u);
            // lParam points at the target as NUL-terminated UTF-16. fromUtf16 with no length reads
            // up to that terminator.
            offered << QString::fromUtf16(reinterpret_cast<const char16_t*>(m->lParam()));
            m->setResult(answer);
            // Returning true keeps QWidget::event from ever seeing the message.
            return true;
        }
        return QWidget::event(e);
    }
};

// A main window that records the help requests posted to it.
class HelpWindow : public QWidget
{
public:
    // Help topic numbers taken from lParam, kept in the order the posts arrive.
    std::vector<intptr_t> topics;

    bool event(QEvent* e) override
    {
        if (static_cast<int>(e->type()) == CSmartRichEditCtrl::CommandHelpMessage()) {
            topics.push_back(static_cast<OsMessageEvent*>(e)->lParam());
            return true;
        }
        return QWidget::event(e);
    }
};

class LinkClicks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The main window is registered first so help posts from the control reach m_mainWindow.
        // TearDown clears it so no later test posts to a window that is already destroyed.
        SetAppMainWindow(&m_mainWindow);
        m_parent.resize(400, 120);
        // m_parent owns the control and deletes it with itself, so the fixture never deletes
        // m_ctrl.
        m_ctrl = new CSmartRichEditCtrl(&m_parent);
        m_ctrl->setGeometry(0, 0, 400, 120);
        m_parent.show();
        // Clicks are only sent once the window is on screen, since PointOf reads the laid-out
        // cursor rectangles.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
    }
    void TearDown() override { SetAppMainWindow(nullptr); }

    // The middle of character `pos`, in the viewport.
    QPoint PointOf(int pos) const
    {
        // The x value is taken midway between the cursor rectangles before and after the
        // character. This puts the click inside the glyph rather than on the edge it shares with a
        // neighbour.
        QTextCursor c(m_ctrl->document());
        c.setPosition(pos);
        const QRect left = m_ctrl->cursorRect(c);
        c.setPosition(pos + 1);
        const QRect right = m_ctrl->cursorRect(c);
        return QPoint((left.x() + right.x()) / 2, left.center().y());
    }

    void Click(int pos, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_ctrl->viewport(), button, {}, PointOf(pos));
        // Lets posted events, such as the help post to the main window, arrive before the test
        // checks what was recorded.
        QCoreApplication::processEvents();
    }

    // Records the URLs opened for these four schemes. https is registered too, so the empty result
    // in SecureWebDoesNothing comes from the control itself. Declared first, so it is built before
    // the control and destroyed after it.
    testsupport::UrlRecorder m_desktop{"http", "https", "mailto", "help"};
    HelpWindow m_mainWindow;
    LinkParent m_parent;
    CSmartRichEditCtrl* m_ctrl = nullptr;
};

struct ClickCase
{
    const char* name;
    QString target;
    // The value LinkParent returns for the offer. Nonzero cases expect no further action.
    intptr_t parentAnswer;
    QStringList opened;
    std::vector<intptr_t> helpTopics;
};

void PrintTo(const ClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkTargets : public LinkClicks, public ::testing::WithParamInterface<ClickCase>
{};

TEST_P(LinkTargets, OfferedToParentThenActedOnByScheme)
{
    const ClickCase& c = GetParam();
    // "Go " is three characters, so "there" spans [3,8) and Click(5) lands on its third character.
    m_ctrl->SetMarkupText("Go <a href=\"" + c.target + "\">there</a> now");
    m_parent.answer = c.parentAnswer;
    Click(5);
    // Exactly one offer per click, carrying the href unchanged, even where the action taken uses a
    // lower-cased scheme.
    EXPECT_EQ(m_parent.offered, QStringList{c.target});
    EXPECT_EQ(m_desktop.opened, c.opened);
    EXPECT_EQ(m_mainWindow.topics, c.helpTopics);
}

// Only help targets that read as a nonzero number reach the main window. In HelpSignedWithSpace
// the space and sign are read and the trailing x is ignored, giving -5, while HelpZero and
// HelpNotANumber post nothing. WebUpperCaseScheme expects the opened URL to have a lower-case
// scheme. SchemeAlone, https and other schemes are offered to the parent but then left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTargets,
    ::testing::Values(
        ClickCase{"HelpTopic", "help://12", 0, {}, {12}},
        ClickCase{"HelpTakenByParent", "help://12", 1, {}, {}},
        ClickCase{"HelpZero", "help://0", 0, {}, {}},
        ClickCase{"HelpNotANumber", "help://x", 0, {}, {}},
        ClickCase{"HelpSignedWithSpace", "help:// -5x", 0, {}, {-5}},
        ClickCase{"HelpUpperCase", "HELP://7", 0, {}, {7}},
        ClickCase{"Web", "http://example.org/a", 0, {"http://example.org/a"}, {}},
        ClickCase{"WebUpperCaseScheme", "HTTP://example.org/", 0, {"http://example.org/"}, {}},
        ClickCase{"WebTakenByParent", "http://example.org/", 1, {}, {}},
        ClickCase{"Mail", "mailto:ann@example.org", 0, {"mailto:ann@example.org"}, {}},
        ClickCase{"SecureWebDoesNothing", "https://example.org/", 0, {}, {}},
        ClickCase{"SchemeAlone", "http://", 0, {}, {}},
        ClickCase{"OtherTarget", "file:///etc/passwd", 0, {}, {}}),
    CaseName);

TEST_F(LinkClicks, OnlyALeftReleaseOnALinkCounts)
{
    m_ctrl->SetMarkupText("Go <a href=\"help://4\">there</a> now");
    // Position 1 is inside "Go", outside the link, so this click offers nothing.
    Click(1); // plain text
    Click(5, Qt::RightButton);
    // A press on its own offers nothing. Only the left release that follows counts.
    QTest::mousePress(m_ctrl->viewport(), Qt::LeftButton, {}, PointOf(5));
    EXPECT_TRUE(m_parent.offered.isEmpty());
    QTest::mouseRelease(m_ctrl->viewport(), Qt::LeftButton, {}, PointOf(5));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_parent.offered, QStringList{"help://4"});
    EXPECT_EQ(m_mainWindow.topics, std::vector<intptr_t>{4});
}

TEST_F(LinkClicks, EachLinkReportsItsOwnTarget)
{
    // "one" spans [0,3), "and" [4,7) and "two" [8,11), so Click(9) hits the second link and
    // Click(1) the first. The offers follow the click order.
    m_ctrl->SetMarkupText("<a href=\"help://1\">one</a> <b>and</b> <a href=\"help://2\">two</a>");
    Click(9);
    Click(1);
    EXPECT_EQ(m_parent.offered, (QStringList{"help://2", "help://1"}));
}

TEST_F(LinkClicks, NewTextDropsTheOldLinks)
{
    m_ctrl->SetMarkupText("<a href=\"help://1\">one</a>");
    // Markup with no tags must still empty m_links, so a click where the old link stood offers
    // nothing.
    m_ctrl->SetMarkupText("one");
    Click(1);
    EXPECT_TRUE(m_parent.offered.isEmpty());
    EXPECT_TRUE(m_ctrl->m_links.empty());
}

} // namespace
