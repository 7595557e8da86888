// The main frame and its client window: the layout, the event chain, the
// road of a finished page, command routing and shortcut keys, the wheel,
// deactivation and Clear All at the end.
#include "app/frame/CMainFrame.h"

#include "app/output/COutputAreaView.h"
#include "app/output/COutputAreaWrapper.h"
#include "app/input/CWorkAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/input/WorkAreaDoc.h"
#include "app/input/WorkAreaDocDisplay.h"
#include "app/common/RegisteredMessages.h"
#include "app/documents/CDoc.h"
#include "app/documents/FolvaneInstance.h"
#include "app/frame/CCommandsWnd.h"
#include "app/frame/CMainView.h"
#include "app/startup/CFolvaneApp.h"

#include "General/PDF/PDFInstanceManager.h"
#include "General/UI/ClassicEdges.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include "tests/app/input/InputAreaWindow.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestOutput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using testsupport::DialogDriver;
using testsupport::PdfFixture;
using testsupport::TempDir;

namespace {

// The main frame with every event that starts at it recorded (with the
// document and page of a page-retrieved event).
class SpyFrame : public CMainFrame
{
public:
    struct Record
    {
        int event;
        CDoc* doc;
        int page;
        int paints; // *paintCount when the event started
    };
    void Notify(int event, void* data) override
    {
        Record r{event, nullptr, 0, paintCount ? *paintCount : 0};
        if (event == EVENT_PAGE_RETRIEVED) {
            const auto* info = static_cast<PageRetrievedInfo*>(data);
            r.doc = info->doc;
            r.page = info->page;
        }
        records.push_back(r);
        CMainFrame::Notify(event, data);
    }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Record& r : records)
            codes.push_back(r.event);
        return codes;
    }
    std::vector<Record> records;
    const int* paintCount = nullptr;
};

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A client window that records which child each event goes to.
class SpyView : public CMainView
{
public:
    std::vector<EventNotify*> receivers;

protected:
    void NotifyChild(EventNotify* child, int event, void* data) override
    {
        receivers.push_back(child);
        CMainView::NotifyChild(child, event, data);
    }
};

// The colour at a logical point of a grabbed picture, whatever its device
// pixel ratio.
QColor PixelAt(const QImage& shot, int x, int y)
{
    const qreal ratio = shot.devicePixelRatio();
    return shot.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
}

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_thumbnailSize = 100;
        frame = new SpyFrame;
        ASSERT_TRUE(frame->LoadFrame());
    }
    void TearDown() override
    {
        delete frame.data(); // clears the documents
        theApp.SetMainWnd(nullptr);
        g_thumbnailSize = 100;
    }

    void Show(int w, int h)
    {
        frame->resize(w, h);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    QString Pdf(const QString& name, char letter, int pages)
    {
        PdfFixture f;
        f.letter = letter;
        f.pages = pages;
        return testsupport::WritePdf(dir.file(name), f);
    }
    CMainView& View() { return *frame->GetView(); }

    TempDir dir;
    QPointer<SpyFrame> frame;
};

} // namespace

// The client layout at the smallest frame and at a wide one: the bar 72
// high, the input area cx - 224 wide, the output frame 220 wide, inside the
// client window's 2-pixel edge.
struct LayoutCase
{
    const char* name;
    int width, height;
};

class MainFrameLayout : public MainFrameTest, public ::testing::WithParamInterface<LayoutCase>
{};

TEST_P(MainFrameLayout, PlacesTheBarAndBothAreas)
{
    const LayoutCase& c = GetParam();
    Show(c.width, c.height);
    CMainView& view = View();
    ASSERT_EQ(view.size(), QSize(c.width, c.height));
    const int cx = c.width - 4, cy = c.height - 4;
    EXPECT_EQ(view.m_commandsWnd->geometry(), QRect(2, 2, cx, 72));
    EXPECT_EQ(view.m_workArea->geometry(), QRect(2, 74, cx - 224, cy - 72));
    EXPECT_EQ(view.m_outputArea->geometry(), QRect(2 + cx - 220, 74, 220, cy - 72));

    // The strip between the areas and the edge show the client window.
    const QImage shot = frame->grab().toImage();
    EXPECT_EQ(PixelAt(shot, 2 + cx - 222, 74 + 10), QColor(105, 105, 105));
    EXPECT_EQ(PixelAt(shot, 0, c.height / 2), ColorFromRef(classic::kShadow));
    EXPECT_EQ(PixelAt(shot, c.width - 1, c.height / 2), ColorFromRef(classic::kHighlight));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainFrameLayout,
                         ::testing::Values(LayoutCase{"smallest", 400, 200},
                                           LayoutCase{"wide", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFrameTest, FrameDoesNotShrinkBelowItsMinimum)
{
    Show(300, 120);
    EXPECT_EQ(frame->size(), QSize(400, 200));
    EXPECT_EQ(frame->minimumSize(), QSize(400, 200));
}

TEST(MainViewTest, EventsReachTheBarThenTheInputAreaThenTheOutputFrame)
{
    SpyView view;
    // Before its children exist an event reaches nobody.
    view.Notify(EVENT_PAGE_SIZE_CHANGED, nullptr);
    EXPECT_TRUE(view.receivers.empty());

    ASSERT_EQ(view.OnCreate(), 0);
    view.Notify(EVENT_PAGE_SIZE_CHANGED, nullptr);
    const std::vector<EventNotify*> all = {view.m_commandsWnd.data(), view.m_workArea.data(),
                                           view.m_outputArea.data()};
    EXPECT_EQ(view.receivers, all);

    // A child that is gone is skipped.
    view.receivers.clear();
    delete view.m_workArea.data();
    view.Notify(EVENT_DOC_ORDER_CHANGED, nullptr);
    const std::vector<EventNotify*> rest = {view.m_commandsWnd.data(), view.m_outputArea.data()};
    EXPECT_EQ(view.receivers, rest);
}

TEST_F(MainFrameTest, AddedDocumentReachesBothAreas)
{
    Show(900, 500);
    ASSERT_TRUE(theApp.AddDocument(Pdf("a.pdf", 'A', 3)));
    EXPECT_EQ(frame->Codes(), std::vector<int>{EVENT_DOC_ADDED});
    EXPECT_EQ(View().m_workArea->m_boxes.size(), 1u);
    EXPECT_EQ(View().m_outputArea->GetOutputView().m_boxes.size(), 1u);
}

// A finished page becomes one event per document that holds its instance,
// in list order, on the user-interface thread only.
TEST_F(MainFrameTest, FinishedPageReachesEveryDocumentOfItsInstance)
{
    const QString shared = Pdf("shared.pdf", 'A', 2);
    ASSERT_TRUE(theApp.AddDocument(shared));
    ASSERT_TRUE(theApp.AddDocument(Pdf("other.pdf", 'B', 2)));
    ASSERT_TRUE(theApp.AddDocument(shared));
    CDoc* first = theApp.g_docs[0];
    CDoc* third = theApp.g_docs[2];
    ASSERT_EQ(first->m_pInstance, third->m_pInstance);
    frame->records.clear();

    PDFInstance* instance = first->m_pInstance;
    std::thread worker([&] { frame->OnPageRetrieved(instance, 2); });
    worker.join();
    EXPECT_TRUE(frame->records.empty()); // only posted so far
    QCoreApplication::sendPostedEvents(frame);
    ASSERT_EQ(frame->records.size(), 2u);
    EXPECT_EQ(frame->records[0].event, EVENT_PAGE_RETRIEVED);
    EXPECT_EQ(frame->records[0].doc, first);
    EXPECT_EQ(frame->records[0].page, 2);
    EXPECT_EQ(frame->records[1].doc, third);

    // Once no document holds the instance any more, its page finds nobody.
    frame->records.clear();
    theApp.RemoveDocument(third);
    theApp.RemoveDocument(first);
    frame->records.clear();
    frame->OnPageRetrieved(instance, 1);
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_TRUE(frame->records.empty());
}

// The whole road: a box asks for its page, the worker renders it and
// reports, the frame raises the event and the box repaints with the page.
TEST_F(MainFrameTest, RenderedPageRepaintsItsBox)
{
    Show(900, 500);
    QWidget* viewport = View().m_workArea->viewport();
    PaintCounter counter;
    viewport->installEventFilter(&counter);
    frame->paintCount = &counter.paints;
    ASSERT_TRUE(theApp.AddDocument(Pdf("a.pdf", 'A', 1)));
    CDoc* doc = theApp.g_docs[0];
    const QImage loading = viewport->grab().toImage();

    const SpyFrame::Record* reported = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& r : frame->records)
            if (r.event == EVENT_PAGE_RETRIEVED && r.doc == doc && r.page == 1)
                reported = &r;
        return reported != nullptr;
    })) << "the page was never reported";
    ASSERT_NE(doc->GetPageBitmap(1, false), nullptr);
    // The box invalidated itself: a paint follows the event and shows the
    // page in place of the placeholder.
    const int paintsAtEvent = reported->paints;
    EXPECT_TRUE(WaitFor([&] { return counter.paints > paintsAtEvent; }, 2000));
    viewport->removeEventFilter(&counter);
    frame->paintCount = nullptr;
    EXPECT_NE(viewport->grab().toImage(), loading);
}

TEST_F(MainFrameTest, CommandsGoToTheClientWindowThenTheApplication)
{
    CCmdUI ui;
    EXPECT_TRUE(frame->OnCmdMsg(ID_EDIT_CLEAR, &ui));
    EXPECT_TRUE(ui.handled && ui.enabled);
    CCmdUI none;
    EXPECT_FALSE(frame->OnCmdMsg(32797, &none)); // the update check: nobody
    EXPECT_FALSE(none.handled);

    // A posted command runs through the same routing.
    ASSERT_TRUE(theApp.AddDocument(Pdf("a.pdf", 'A', 1)));
    PostCommand(frame, ID_EDIT_CLEAR);
    EXPECT_EQ(theApp.g_docs.size(), 1u);
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_TRUE(theApp.g_docs.empty());
}

// Each shortcut key reaches its command of the application object.
struct ShortcutCase
{
    const char* name;
    Qt::Key key;
    int documents; // documents loaded before the key
    int documentsAfter;
    enum Dialog
    {
        None,
        FileDialog,
        NoDocumentsBox
    } dialog;
};

class MainFrameShortcuts : public MainFrameTest, public ::testing::WithParamInterface<ShortcutCase>
{};

TEST_P(MainFrameShortcuts, ReachTheApplicationsCommands)
{
    const ShortcutCase& c = GetParam();
    Show(900, 500);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    for (int i = 0; i < c.documents; ++i)
        ASSERT_TRUE(theApp.AddDocument(Pdf(QString("d%1.pdf").arg(i), char('A' + i), 1)));

    DialogDriver driver;
    if (c.dialog == ShortcutCase::FileDialog)
        driver.expect<QFileDialog>([](QFileDialog* d) { d->reject(); });
    if (c.dialog == ShortcutCase::NoDocumentsBox)
        driver.expect<QMessageBox>([](QMessageBox* box) {
            EXPECT_EQ(box->text(), LoadResString(IDS_NO_DOCUMENTS));
            box->accept();
        });
    QTest::keyClick(frame->GetView(), c.key, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_TRUE(driver.allAnswered());
    EXPECT_EQ(static_cast<int>(theApp.g_docs.size()), c.documentsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MainFrameShortcuts,
    ::testing::Values(ShortcutCase{"ctrl_o_add_file", Qt::Key_O, 0, 0, ShortcutCase::FileDialog},
                      ShortcutCase{"ctrl_f_add_folder", Qt::Key_F, 0, 0, ShortcutCase::FileDialog},
                      ShortcutCase{"ctrl_x_clear_all", Qt::Key_X, 2, 0, ShortcutCase::None},
                      ShortcutCase{"ctrl_s_save_merged", Qt::Key_S, 0, 0,
                                   ShortcutCase::NoDocumentsBox}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a wheel turn scrolls: only over an area, by one line.
struct WheelCase
{
    const char* name;
    QPoint (*at)(CMainView& view);
    bool scrolls;
};

class MainViewWheel : public MainFrameTest, public ::testing::WithParamInterface<WheelCase>
{};

TEST_P(MainViewWheel, ScrollsOnlyTheAreaUnderTheCursor)
{
    const WheelCase& c = GetParam();
    Show(900, 500);
    CMainView& view = View();
    const QPoint local = c.at(view);
    EXPECT_EQ(view.OnMouseWheel(-120, view.mapToGlobal(local)), c.scrolls);
    EXPECT_EQ(view.OnMouseWheel(0, view.mapToGlobal(local)), c.scrolls);
}

INSTANTIATE_TEST_SUITE_P(
    Points, MainViewWheel,
    ::testing::Values(
        WheelCase{"command_bar", [](CMainView& v) { return v.m_commandsWnd->geometry().center(); },
                  false},
        WheelCase{"strip",
                  [](CMainView& v) {
                      return QPoint(v.m_workArea->geometry().right() + 2,
                                    v.m_workArea->geometry().center().y());
                  },
                  false},
        WheelCase{
            "output_header",
            [](CMainView& v) { return v.m_outputArea->geometry().topLeft() + QPoint(100, 10); },
            false},
        WheelCase{"input_area", [](CMainView& v) { return v.m_workArea->geometry().center(); },
                  true},
        WheelCase{"output_area", [](CMainView& v) { return v.m_outputArea->geometry().center(); },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFrameTest, WheelOverTheInputAreaScrollsOneLine)
{
    Show(500, 260);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(theApp.AddDocument(Pdf(QString("d%1.pdf").arg(i), char('A' + i), 1)));
    CWorkAreaView& area = *View().m_workArea;
    ASSERT_GT(area.m_contentHeight, area.GetClientRect().Height()) << "nothing to scroll";
    const QPoint at = View().mapToGlobal(area.geometry().center());
    ASSERT_TRUE(View().OnMouseWheel(-120 * 3, at));
    EXPECT_EQ(area.m_scrollPos, area.m_lineStep);
    ASSERT_TRUE(View().OnMouseWheel(120, at));
    EXPECT_EQ(area.m_scrollPos, 0);
}

TEST_F(MainFrameTest, DeactivationReachesTheChain)
{
    Show(900, 500);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    frame->records.clear();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(frame->Codes(), std::vector<int>{EVENT_APP_DEACTIVATED});
}

// Closing the main window removes every document while the bar and both
// areas still exist.
TEST_F(MainFrameTest, ClosingClearsAllWhileTheChildrenExist)
{
    Show(900, 500);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(theApp.AddDocument(Pdf(QString("d%1.pdf").arg(i), char('A' + i), 2)));
    std::vector<size_t> docsAtChildEnd;
    for (QWidget* child : std::initializer_list<QWidget*>{View().m_commandsWnd, View().m_workArea,
                                                          View().m_outputArea})
        QObject::connect(child, &QObject::destroyed,
                         [&] { docsAtChildEnd.push_back(theApp.g_docs.size()); });
    const QString path = theApp.g_docs[0]->m_path;
    frame->close(); // the frame deletes itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(theApp.g_docs.empty());
    EXPECT_EQ(docsAtChildEnd, (std::vector<size_t>{0, 0, 0}));
    EXPECT_EQ(GetPDFInstanceManager().FindInstance(path, false), nullptr);
    EXPECT_EQ(GetPDFInstanceManager().GetPageCallback(), nullptr);
}

// The main window as the user sees it: three documents, the second expanded.
TEST_F(MainFrameTest, LooksLikeTheProduct)
{
    LoadBoxImages(322, 324, 323);
    LoadPlaceholderText(IDS_LOADING);
    Show(1100, 620);
    ASSERT_TRUE(theApp.AddDocument(Pdf("Quarterly report.pdf", 'A', 3)));
    ASSERT_TRUE(theApp.AddDocument(Pdf("Contract draft.pdf", 'B', 6)));
    ASSERT_TRUE(theApp.AddDocument(Pdf("Appendix.pdf", 'C', 2)));
    // Expanded as the user does it: a click on its header's expand button.
    auto* second = static_cast<WorkAreaDoc*>(View().m_workArea->m_boxes.at(1));
    QWidget* viewport = View().m_workArea->viewport();
    QWidget* expand = viewport->childAt(second->GetHeader()->GetExpandButtonRect().Center());
    ASSERT_NE(expand, nullptr);
    QTest::mouseClick(expand, Qt::LeftButton);
    ASSERT_TRUE(second->IsExpanded());
    // Every page rendered and reported before the picture is taken.
    for (CDoc* doc : theApp.g_docs)
        for (int page = 1; page <= doc->GetPageCount(); ++page)
            doc->GetPageBitmap(page, true);
    // The pointer rests on an empty spot of the input area, hovering nothing
    // (also after earlier tests left it elsewhere).
    QTest::mouseMove(View().m_workArea->viewport(), QPoint(600, 500));
    for (QWidget* button : View().m_commandsWnd->findChildren<QToolButton*>())
        if (button->underMouse()) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button, &leave);
        }
    QCoreApplication::processEvents();
    QTest::qWait(100);
    const QImage shot = frame->grab().toImage();
    shot.save(testsupport::TestOutputPath("main-window.png"));
    View().m_commandsWnd->grab().save(testsupport::TestOutputPath("main-window-command-bar.png"));
    EXPECT_EQ(PixelAt(shot, 2 + 1096 - 222, 300), QColor(105, 105, 105));
}
