// Where the input area puts its boxes and their controls: the sizes of the
// header and the page boxes at a known thumbnail size and after a change,
// the thumbnail fitted by the page's shape, and the flow of boxes along rows.
#include "tests/app/input/InputAreaWindow.h"
#include "tests/support/PdfDamaged.h"
#include "tests/support/TempDir.h"

#include "app/areas/BoxImageButton.h"
#include "app/input/CWorkAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/input/WorkAreaDoc.h"
#include "app/input/WorkAreaDocDisplay.h"
#include "app/input/WorkAreaPageDisplay.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "res/ResourceIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStyle>

#include <gtest/gtest.h>

using testsupport::PdfPageSpec;
using testsupport::TempDir;

namespace {

// What a test compares: a rectangle as left, top, width, height.
struct Box
{
    int x, y, w, h;
    friend bool operator==(const Box&, const Box&) = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
}

Box Of(const RyRect& r)
{
    return {r.left, r.top, r.Width(), r.Height()};
}

Box Of(const QWidget* w)
{
    if (!w)
        return {0, 0, 0, 0};
    return {w->x(), w->y(), w->width(), w->height()};
}

QSize Indicator()
{
    QStyle* style = QApplication::style();
    return QSize(style->pixelMetric(QStyle::PM_IndicatorWidth),
                 style->pixelMetric(QStyle::PM_IndicatorHeight));
}

class InputAreaGeometryTest : public InputAreaTest
{
protected:
    // A document of `pages` letter pages, or of the given page sizes.
    void Add(int pages, std::vector<PdfPageSpec> sizes = {})
    {
        const QString name = QString("doc%1.pdf").arg(theApp.g_docs.size() + 1);
        ASSERT_TRUE(theApp.AddDocument(sizes.empty() ? Letter(name, pages) : Sized(name, sizes)));
    }
};

TEST_F(InputAreaGeometryTest, HeaderAndItsControlsAtThumbnailSize100)
{
    InputAreaWindow window(800, 600);
    Add(1);
    Add(2);
    WorkAreaDoc* one = window.box(0);
    WorkAreaDoc* two = window.box(1);
    WorkAreaDocDisplay* header = two->GetHeader();

    // Collapsed headers are 139 x 163, side by side 6 apart, 3 in from the
    // area's corner.
    EXPECT_EQ(Of(one->GetHeaderRect()), (Box{3, 3, 139, 163}));
    EXPECT_EQ(Of(two->GetHeaderRect()), (Box{148, 3, 139, 163}));

    // The second header's controls, in client coordinates (not scrolled).
    const QSize check = Indicator();
    EXPECT_EQ(Of(header->m_rangeEdit), (Box{154, 28, 103, 18}));
    EXPECT_EQ(Of(header->m_removeButton), (Box{260, 3, 25, 24}));
    const int cw = 25 - 2 * ((25 - check.width()) / 2);
    const int ch = 20 - 2 * ((20 - check.height()) / 2);
    EXPECT_EQ(Of(header->m_includeCheck),
              (Box{260 + (25 - check.width()) / 2, 27 + (20 - check.height()) / 2, cw, ch}));
    ASSERT_TRUE(header->m_expandButton);
    const QSize ideal = header->m_expandButton->sizeHint();
    EXPECT_EQ(Of(header->m_expandButton),
              (Box{287 - ideal.width(), 166 - ideal.height(), ideal.width(), ideal.height()}));
    // A one-page document has nothing to expand.
    EXPECT_FALSE(one->GetHeader()->m_expandButton);

    // The thumbnail cell starts at (left + 7, top + 51); a letter page is
    // 77 wide in it, centred.
    const RyRect thumb = header->GetThumbnailRect();
    EXPECT_EQ(Of(thumb), (Box{148 + 7 + 11, 3 + 51, 77, 100}));

    // Expanded: 6 wider, its expand button 6 in from the corner, and the
    // page boxes of its row 24 below its top.
    header->OnClicked(header->m_expandButton->property(CBaseAreaView::kControlIdProperty).toInt());
    ASSERT_TRUE(two->IsExpanded());
    EXPECT_EQ(Of(two->GetHeaderRect()), (Box{148, 3, 145, 163}));
    EXPECT_EQ(Of(header->m_expandButton),
              (Box{287 - ideal.width(), 166 - ideal.height(), ideal.width(), ideal.height()}));
    ASSERT_EQ(two->m_displays.size(), 3u);
    EXPECT_EQ(Of(two->m_displays[1]->m_rect), (Box{299, 27, 114, 134}));
    EXPECT_EQ(Of(two->m_displays[2]->m_rect), (Box{419, 27, 114, 134}));
    EXPECT_EQ(two->m_displays[1]->m_pageNumber, 1);
    EXPECT_EQ(two->m_displays[2]->m_pageNumber, 2);
    EXPECT_EQ(Of(header->GetExpandedStripRect()), (Box{288, 27, 4, 139}));

    // Collapsing leaves the header alone, at its first width.
    header->OnClicked(header->m_expandButton->property(CBaseAreaView::kControlIdProperty).toInt());
    EXPECT_EQ(two->m_displays.size(), 1u);
    EXPECT_EQ(Of(two->GetHeaderRect()), (Box{148, 3, 139, 163}));
}

TEST_F(InputAreaGeometryTest, ThumbnailSizeChangeLaysEverythingOutAnew)
{
    InputAreaWindow window(1200, 700);
    Add(2);
    Add(3);
    window.box(1)->SetExpanded(true);

    SetThumbnailSize(150);
    window.Notify(EVENT_PAGE_SIZE_CHANGED, nullptr);

    WorkAreaDoc* first = window.box(0);
    WorkAreaDoc* second = window.box(1);
    EXPECT_EQ(Of(first->GetHeaderRect()), (Box{3, 3, 189, 213}));
    EXPECT_EQ(Of(second->GetHeaderRect()), (Box{198, 3, 195, 213}));
    EXPECT_EQ(Of(second->m_displays[1]->m_rect), (Box{399, 27, 164, 184}));
    EXPECT_EQ(Of(second->m_displays[2]->m_rect), (Box{569, 27, 164, 184}));
    EXPECT_EQ(Of(second->m_displays[3]->m_rect), (Box{739, 27, 164, 184}));
    // The controls moved with their displays.
    EXPECT_EQ(Of(first->GetHeader()->m_rangeEdit), (Box{9, 28, 153, 18}));
    EXPECT_EQ(Of(first->GetHeader()->m_removeButton), (Box{165, 3, 25, 24}));
    auto* page = static_cast<WorkAreaPageDisplay*>(second->m_displays[1]);
    ASSERT_TRUE(page->m_useCheck);
    EXPECT_EQ(page->m_useCheck->x(), page->GetThumbnailRect().left - 1);
}

TEST_F(InputAreaGeometryTest, ThumbnailFitsThePageShapeIntoItsCell)
{
    InputAreaWindow window(1200, 700);
    // Portrait of ratio 0.5, landscape of ratio 2, a square page.
    Add(3, {{300, 600}, {600, 300}, {400, 400}});
    window.box(0)->SetExpanded(true);
    const QSize check = Indicator();

    struct
    {
        size_t display;
        Box thumb; // relative to the page box's top-left
    } cases[] = {
        {1, {32, 27, 50, 100}},
        {2, {7, 52, 100, 50}},
        {3, {7, 27, 100, 100}},
    };
    for (const auto& c : cases) {
        auto* page = static_cast<WorkAreaPageDisplay*>(window.box(0)->m_displays[c.display]);
        const RyRect thumb = page->GetThumbnailRect().Offset(-page->m_rect.left, -page->m_rect.top);
        EXPECT_EQ(Of(thumb), c.thumb) << "page " << page->m_pageNumber;
        // The check box stands one pixel left of the thumbnail, centred in
        // the 20 pixels above the cell.
        ASSERT_TRUE(page->m_useCheck);
        EXPECT_EQ(page->m_useCheck->x(), page->m_rect.left + c.thumb.x - 1);
        EXPECT_EQ(page->m_useCheck->y(), page->m_rect.top + (20 - check.height()) / 2);
    }
}

TEST_F(InputAreaGeometryTest, BoxesFlowAlongRowsAndWrap)
{
    struct Doc
    {
        int pages;
        bool expanded;
    };
    struct Case
    {
        const char* name;
        int width;
        std::vector<Doc> docs;
        std::vector<QPoint> headers; // expected top-left of each header
        std::vector<bool> wrapped;
    };
    const Case cases[] = {
        // 3 + 3 x 145 fits 444 (the area's width, not its right edge): the
        // fourth header wraps 12 below the row.
        {"collapsed headers wrap like words",
         450,
         {{1, false}, {1, false}, {1, false}, {1, false}},
         {{3, 3}, {148, 3}, {293, 3}, {3, 178}},
         {false, false, false, false}},
        // The third header would end at 432, inside the right edge (433)
        // but past the width (430): it wraps.
        {"wrapping is judged by the area's width",
         436,
         {{1, false}, {1, false}, {1, false}},
         {{3, 3}, {148, 3}, {3, 178}},
         {false, false, false}},
        // An expanded document continues the row of a collapsed one; the
        // next expanded one starts a row 6 below.
        {"expanded after expanded starts a row",
         1200,
         {{1, false}, {2, true}, {2, true}},
         {{3, 3}, {148, 3}, {3, 172}},
         {false, false, false}},
        // Page boxes that wrap put the next document on a row of its own.
        {"a wrapped document ends its row",
         600,
         {{6, true}, {1, false}},
         {{3, 3}, {3, 178 + 134 + 6}},
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputAreaWindow window(c.width, 900);
        for (const Doc& d : c.docs)
            Add(d.pages);
        for (size_t i = 0; i < c.docs.size(); ++i)
            if (c.docs[i].expanded)
                window.box(i)->SetExpanded(true);
        for (size_t i = 0; i < c.docs.size(); ++i) {
            EXPECT_EQ(window.box(i)->GetHeaderRect().TopLeft(), c.headers[i]) << "box " << i;
            EXPECT_EQ(window.box(i)->m_wrapped, c.wrapped[i]) << "box " << i;
        }
        theApp.OnClearAll();
    }
}

TEST_F(InputAreaGeometryTest, WrappedPageBoxesStandTwelveApart)
{
    InputAreaWindow window(600, 900);
    Add(6);
    WorkAreaDoc* box = window.box(0);
    box->SetExpanded(true);
    // Header 145 + 6, then page boxes of 114 + 6: pages 1 to 3 share the
    // header's row (24 lower), the rest wrap to rows 12 apart.
    const std::vector<QPoint> expected = {{3, 3},   {154, 27},  {274, 27}, {394, 27},
                                          {3, 178}, {123, 178}, {243, 178}};
    ASSERT_EQ(box->m_displays.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(box->m_displays[i]->m_rect.TopLeft(), expected[i]) << "display " << i;
    EXPECT_TRUE(box->m_wrapped);
    // The area's content ends with the last row.
    EXPECT_EQ(window.area()->m_contentHeight, 178 + 134);
}

} // namespace
