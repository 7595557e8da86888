// What the input area looks like: a picture of a few documents, one of them
// expanded, written to the test output folder, and the colours it must show
// at known places.
#include "tests/app/input/InputAreaWindow.h"
#include "tests/support/PdfDamaged.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestOutput.h"

#include "app/areas/BoxImageButton.h"
#include "app/input/CWorkAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/input/WorkAreaDoc.h"
#include "app/input/WorkAreaDocDisplay.h"
#include "app/input/WorkAreaPageDisplay.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "res/ResourceIds.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using testsupport::PdfFixture;
using testsupport::PdfPageSpec;
using testsupport::TempDir;

namespace {

using InputAreaLookTest = InputAreaTest;

TEST_F(InputAreaLookTest, FewDocumentsOneExpanded)
{
    InputAreaWindow window(900, 640);
    ASSERT_TRUE(theApp.AddDocument(Sized("one page.pdf", {{612, 792}})));
    ASSERT_TRUE(theApp.AddDocument(Sized("two pages.pdf", {{612, 792}, {612, 792}})));
    ASSERT_TRUE(theApp.AddDocument(
        Sized("a rather long file name.pdf", {{792, 612}, {612, 792}, {300, 600}})));
    ASSERT_TRUE(theApp.AddDocument(Sized("expanded.pdf", {{612, 792},
                                                          {792, 612},
                                                          {300, 600},
                                                          {612, 792},
                                                          {612, 792},
                                                          {612, 792},
                                                          {612, 792},
                                                          {612, 792}})));
    RenderAllPages();
    ASSERT_TRUE(window.box(3)->GetHeader()->m_expandButton);
    QTest::mouseClick(window.box(3)->GetHeader()->m_expandButton, Qt::LeftButton);
    ASSERT_TRUE(window.box(3)->IsExpanded());
    // One page left out of the merge, one document excluded.
    PageRangeList pages;
    ASSERT_TRUE(pages.ParsePageRanges("1-2, 4-8"));
    theApp.g_docs[3]->SetPages(pages);
    theApp.g_docs[1]->SetInclude(false);

    const QImage shot = window.area()->grab().toImage();
    ASSERT_TRUE(shot.save(testsupport::TestOutputPath("input-area.png")));

    // The background, and a collapsed header's face beside its thumbnail.
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(245, 245, 245));
    const RyRect header = window.box(0)->GetHeaderRect();
    EXPECT_EQ(shot.pixelColor(header.left + 3, header.bottom - 3), QColor(220, 220, 220));
}

// Rows of `image` holding a pixel of `color`, as [first, last]; (-1, -1)
// for none.
std::pair<int, int> RowsWith(const QImage& image, QColor color)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST_F(InputAreaLookTest, EmptyAreaShowsItsHintsAroundTheMiddle)
{
    InputAreaWindow window(800, 600);
    QImage shot = window.area()->grab().toImage();
    ASSERT_TRUE(shot.save(testsupport::TestOutputPath("empty.png")));
    // The title ends 2 above the middle (300), the hint starts 2 below it.
    const auto [first, last] = RowsWith(shot, QColor(105, 105, 105));
    ASSERT_GE(first, 0);
    EXPECT_GT(first, 270);
    EXPECT_LE(last, 330);
    const auto above = RowsWith(shot.copy(0, 0, 800, 300), QColor(105, 105, 105));
    EXPECT_GE(above.second, 290);
    EXPECT_LE(above.second, 297);
    const auto below = RowsWith(shot.copy(0, 300, 800, 300), QColor(105, 105, 105));
    EXPECT_GE(below.first, 2);
    EXPECT_LE(below.first, 8);

    // The first document replaces the texts by its box.
    ASSERT_TRUE(theApp.AddDocument(Sized("first.pdf", {{612, 792}})));
    shot = window.area()->grab().toImage();
    EXPECT_EQ(RowsWith(shot.copy(0, 270, 800, 60), QColor(105, 105, 105)).first, -1);
    EXPECT_EQ(shot.pixelColor(400, 300), QColor(245, 245, 245));
}

// The colour near the thumbnail's top-left corner: the page's black marker
// once the page is there; the box's background behind the placeholder.
QColor MarkerColor(InputAreaWindow& window, WorkAreaDisplay* display)
{
    const RyRect thumb = display->GetThumbnailRect();
    const QImage shot = window.area()->grab().toImage();
    return shot.pixelColor(thumb.left + 3, thumb.top + 3 - window.area()->m_scrollPos);
}

// A page box keeps a copy of its thumbnail stretched to its cell only while
// it is in view: scrolled out, the copy goes (the cache still has the page);
// scrolled back, it is made again and the box looks as it did.
TEST_F(InputAreaLookTest, StretchedCopiesExistOnlyWhileInView)
{
    InputAreaWindow window(800, 600);
    ASSERT_TRUE(theApp.AddDocument(Letter("long.pdf", 60)));
    RenderAllPages();
    WorkAreaDoc* box = window.box(0);
    box->SetExpanded(true);
    CWorkAreaView* area = window.area();
    ASSERT_TRUE(area->HasVerticalScrollBar());

    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        area->viewport()->grab(); // paints the view
        const RyRect visible = area->GetVisibleRect();
        int copies = 0;
        for (WorkAreaDisplay* display : box->m_displays) {
            const bool inView = display->m_rect.Intersects(visible);
            EXPECT_EQ(display->HasStretchedCopy(), inView) << "page " << display->m_pageNumber;
            copies += display->HasStretchedCopy() ? 1 : 0;
        }
        EXPECT_GT(copies, 0);
        EXPECT_LT(copies, static_cast<int>(box->m_displays.size()) / 2);
    };
    const auto thumbnailOf = [&](WorkAreaDisplay* display) {
        const RyRect thumb = display->GetThumbnailRect().Offset(0, -area->m_scrollPos);
        return area->viewport()->grab(thumb.ToQRect()).toImage();
    };

    check("at the top");
    WorkAreaDisplay* page1 = box->m_displays[1];
    const QImage before = thumbnailOf(page1);
    ASSERT_TRUE(before.save(testsupport::TestOutputPath("stretched-page-1.png")));
    for (int i = 0; i < 3; ++i)
        area->OnVScroll(CBaseAreaView::SB_PAGEDOWN, 0);
    check("three pages down");
    EXPECT_FALSE(page1->HasStretchedCopy());
    EXPECT_TRUE(page1->m_bitmap) << "the page itself stays borrowed from the cache";
    area->OnVScroll(CBaseAreaView::SB_TOP, 0);
    check("back at the top");
    EXPECT_EQ(thumbnailOf(page1), before);
}

TEST_F(InputAreaLookTest, PlaceholderUntilThePageArrivesThenTheThumbnail)
{
    InputAreaWindow window(800, 600);
    ASSERT_TRUE(theApp.AddDocument(Sized("late.pdf", {{612, 792}, {612, 792}})));
    WorkAreaDoc* box = window.box(0);
    box->SetExpanded(true);
    WorkAreaDisplay* header = box->m_displays[0];
    WorkAreaDisplay* page2 = box->m_displays[2];

    // Painted before the worker ran: the placeholder text over the row's
    // colour, and the pages queued.
    const QColor row(176, 196, 222);
    EXPECT_EQ(MarkerColor(window, header), row);
    EXPECT_EQ(header->m_bitmap, nullptr);
    EXPECT_EQ(page2->m_bitmap, nullptr);

    // The finished pages come back as events; the next paint finds them.
    ASSERT_TRUE(WaitFor([&] {
        return std::count(window.events.begin(), window.events.end(), EVENT_PAGE_RETRIEVED) >= 2;
    }));
    EXPECT_EQ(MarkerColor(window, header), QColor(Qt::black));
    EXPECT_EQ(MarkerColor(window, page2), QColor(Qt::black));
    EXPECT_NE(header->m_bitmap, nullptr);
    EXPECT_NE(page2->m_bitmap, nullptr);
}

TEST_F(InputAreaLookTest, PageThatCannotBeRenderedKeepsItsBox)
{
    InputAreaWindow window(800, 600);
    // Pages 1 and 2 exist; page 3 is named by the page tree but missing.
    const QString path = testsupport::WriteMissingPagePdf(dir.file("missing page.pdf"), 3);
    ASSERT_TRUE(theApp.AddDocument(path));
    WorkAreaDoc* box = window.box(0);
    box->SetExpanded(true);
    ASSERT_EQ(box->m_displays.size(), 4u);
    window.area()->grab();
    ASSERT_TRUE(WaitFor([&] {
        return std::count(window.events.begin(), window.events.end(), EVENT_PAGE_RETRIEVED) >= 3;
    }));
    // The rendered pages show; the failed one keeps its placeholder, its
    // check box and its place, and painting it again does not wait.
    WorkAreaDisplay* failed = box->m_displays[3];
    EXPECT_NE(box->m_displays[1]->m_bitmap, nullptr);
    EXPECT_NE(box->m_displays[2]->m_bitmap, nullptr);
    EXPECT_EQ(MarkerColor(window, box->m_displays[1]), QColor(Qt::white));
    EXPECT_EQ(MarkerColor(window, failed), QColor(176, 196, 222));
    EXPECT_EQ(failed->m_bitmap, nullptr);
    EXPECT_TRUE(static_cast<WorkAreaPageDisplay*>(failed)->m_useCheck);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 20; ++i)
        window.area()->viewport()->repaint();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(failed->m_bitmap, nullptr);
}

// Counts what the boxes invalidate.
class CountingView : public CWorkAreaView
{
public:
    void InvalidateViewRect(RyRect rect, bool erase) override
    {
        invalidated.push_back({rect, erase});
        CWorkAreaView::InvalidateViewRect(rect, erase);
    }
    std::vector<std::pair<RyRect, bool>> invalidated;
};

TEST_F(InputAreaLookTest, FinishedPageRepaintsOnlyTheDisplaysShowingIt)
{
    InputAreaWindow window(800, 600);
    ASSERT_TRUE(theApp.AddDocument(Letter("expanded.pdf", 3)));
    ASSERT_TRUE(theApp.AddDocument(Letter("collapsed.pdf", 2)));
    CDoc* expanded = theApp.g_docs[0];
    CDoc* collapsed = theApp.g_docs[1];
    CountingView view;
    view.resize(1000, 600);
    view.show();
    for (CDoc* doc : theApp.g_docs)
        view.Notify(EVENT_DOC_ADDED, doc);
    auto* box = static_cast<WorkAreaDoc*>(view.m_boxes[0]);
    box->SetExpanded(true);
    auto* other = static_cast<WorkAreaDoc*>(view.m_boxes[1]);

    struct
    {
        CDoc* doc;
        int page;
        std::vector<RyRect> rects;
    } cases[] = {
        {expanded, 1, {box->m_displays[0]->m_rect, box->m_displays[1]->m_rect}},
        {expanded, 3, {box->m_displays[3]->m_rect}},
        {expanded, 4, {}},
        {collapsed, 1, {other->GetHeaderRect()}},
        {collapsed, 2, {}},
        {nullptr, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        view.invalidated.clear();
        PageRetrievedInfo info{c.doc, c.page};
        view.Notify(EVENT_PAGE_RETRIEVED, &info);
        ASSERT_EQ(view.invalidated.size(), c.rects.size());
        for (size_t i = 0; i < c.rects.size(); ++i) {
            EXPECT_EQ(view.invalidated[i].first, c.rects[i]);
            EXPECT_FALSE(view.invalidated[i].second);
        }
    }
}

} // namespace
