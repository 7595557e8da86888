// The output area as the document list drives it: which documents have a
// box and where it goes, the frame's page total, removing single pages,
// expanding and collapsing with controls only where they can be seen, the
// thumbnail size, page-retrieved repaints, menus and control colours.
#include "tests/app/output/OutputAreaTestSupport.h"
#include "tests/app/support/PaintRecorder.h"

#include "app/areas/BoxImageButton.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/areas/GetControlId.h"
#include "app/output/OutputAreaDocDisplay.h"
#include "app/output/OutputAreaPageDisplay.h"
#include "app/common/ContextMenu.h"
#include "app/common/RegisteredMessages.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"
#include "General/UI/ControlId.h"

#include "platform/os/OsWindowMessage.h"
#include "res/MenuTable.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

#include <functional>
#include <map>
#include <string>

using outputtest::OutputAreaTest;

namespace {

// Empty text gives an empty list without parsing it. Any other text that fails to parse, such as a
// malformed range, fails the test.
PageRangeList Ranges(const char* text)
{
    PageRangeList list;
    if (*text) {
        EXPECT_TRUE(list.ParsePageRanges(text)) << text;
    }
    return list;
}

// The letters of the shown documents' files, in the area's order.
std::string Letters(const std::vector<CDoc*>& docs)
{
    std::string letters;
    for (const CDoc* doc : docs)
        letters += doc->m_path.section('/', -1).at(0).toLatin1();
    return letters;
}

// Where a row's remove button belongs, in content coordinates.
RyRect RemoveButtonRect(const OutputAreaPageDisplay* row)
{
    const RyRect& r = row->GetBoxRect();
    // The button is 23 wide, from 26 to 3 left of the row's right edge, and runs from 2 below the
    // image to the row's bottom. For the portrait row {20,34,196,162} with image bottom 140, this
    // gives (170,142,193,162).
    return RyRect(r.right - 26, row->GetImageRect().bottom + 2, r.right - 3, r.bottom);
}

class OutputAreaViewTest : public OutputAreaTest
{
protected:
    // The boxes' letters and the frame's text after each step.
    void ExpectShown(const std::string& letters, int total, const std::string& step)
    {
        EXPECT_EQ(Letters(ShownDocs()), letters) << step;
        EXPECT_EQ(COutputAreaWrapper::GetHeaderText().toStdString(),
                  "Output File: " + std::to_string(total) + " Pages")
            << step;
    }

    // Every row has a remove button exactly when its place meets the visible
    // part, and it stands there; no other remove buttons exist.
    void ExpectButtonsOnlyWhereVisible(OutputAreaDocDisplay* box, const std::string& step)
    {
        // The visible rect is in content coordinates, like RemoveButtonRect. Only the button
        // geometry below is shifted into viewport coordinates.
        const RyRect visible = view().GetVisibleRect();
        int withButton = 0;
        for (const OutputAreaPageDisplay* row : box->GetPageBoxes()) {
            const RyRect place = RemoveButtonRect(row);
            // A collapsed box must have no remove buttons at all, wherever its rows would lie.
            const bool shown = box->IsExpanded() && place.Intersects(visible);
            ASSERT_EQ(row->GetRemoveButton() != nullptr, shown)
                << step << ", page " << row->m_pageNumber;
            if (!shown)
                continue;
            ++withButton;
            // Widget geometry is in viewport coordinates: the content rect is moved up by the
            // scroll position.
            EXPECT_EQ(row->GetRemoveButton()->geometry(),
                      place.Offset(0, -view().m_scrollPos).ToQRect())
                << step << ", page " << row->m_pageNumber;
        }
        const bool expandShown = box->GetExpandButton() != nullptr;
        // Buttons that were released are deleted later, so events are flushed before the child
        // windows are counted.
        ProcessEvents();
        // The window count must equal the remove buttons checked above, plus one when the expand
        // button exists.
        EXPECT_EQ(ButtonWindows(box), withButton + (expandShown ? 1 : 0)) << step;
    }

    // The button windows on the view that belong to `box`.
    int ButtonWindows(const BaseDisplayBox* box)
    {
        int count = 0;
        for (BoxImageButton* button :
             view().viewport()->findChildren<BoxImageButton*>(Qt::FindDirectChildrenOnly))
            count += view().GetControlBox(GetControlId(button)) == box ? 1 : 0;
        return count;
    }
};

// --- Which documents have a box, and the total -----------------------------

TEST_F(OutputAreaViewTest, ADocumentHasABoxExactlyWhileIncludedWithChosenPages)
{
    CDoc* a = AddDoc('A', 3);
    CDoc* b = AddDoc('B', 4);
    struct
    {
        const char* step;
        std::function<void()> act;
        const char* shown;
        int total;
    } steps[] = {
        {"both added", [] {}, "AB", 7},
        {"B excluded", [b] { b->SetInclude(false); }, "A", 3},
        {"A without pages", [a] { a->SetPages(Ranges("")); }, "", 0},
        {"B included again", [b] { b->SetInclude(true); }, "B", 4},
        {"A gets page 2", [a] { a->SetPages(Ranges("2")); }, "AB", 5},
        {"B down to two pages", [b] { b->SetPages(Ranges("1-2")); }, "AB", 3},
        {"A excluded", [a] { a->SetInclude(false); }, "B", 2},
        // An excluded document's pages count nothing and show nowhere.
        {"A's pages change while excluded", [a] { a->SetPages(Ranges("1-3")); }, "B", 2},
        {"A included again", [a] { a->SetInclude(true); }, "AB", 5},
        {"A removed", [a] { theApp.RemoveDocument(a); }, "B", 2},
        {"Clear All", [] { theApp.OnClearAll(); }, "", 0},
    };
    // The steps run in order, and each one starts from the state the previous step left. The total
    // is the sum of the chosen pages of the included documents. For example, after "A gets page 2"
    // it is 1 + 4 = 5.
    for (const auto& s : steps) {
        s.act();
        ExpectShown(s.shown, s.total, s.step);
    }
}

TEST_F(OutputAreaViewTest, ANewBoxFollowsTheLastEarlierDocumentThatHasOne)
{
    CDoc* x = AddDoc('X', 2);
    CDoc* y = AddDoc('Y', 2);
    CDoc* z = AddDoc('Z', 2);
    x->SetInclude(false);
    y->SetPages(Ranges(""));
    ExpectShown("Z", 2, "X excluded, Y without pages");
    // Z is expanded here so the final check can show that all the box moves leave this state
    // alone.
    ClickExpand(z);

    struct
    {
        const char* step;
        std::function<void()> act;
        const char* shown;
    } steps[] = {
        {"X included again goes first", [x] { x->SetInclude(true); }, "XZ"},
        {"Y's pages again go after X", [y] { y->SetPages(Ranges("1")); }, "XYZ"},
        {"Y excluded", [y] { y->SetInclude(false); }, "XZ"},
        {"X without pages", [x] { x->SetPages(Ranges("")); }, "Z"},
        // X has no box, so nothing stands before Y.
        {"Y included again goes to the front", [y] { y->SetInclude(true); }, "YZ"},
        {"Z moved to the front", [z] { theApp.MoveDocument(z, nullptr); }, "ZY"},
        {"X's pages again, now between Z and Y", [x] { x->SetPages(Ranges("2")); }, "ZXY"},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(Letters(ShownDocs()), s.shown) << s.step;
    }
    // Reordering and neighbours coming and going leave Z's box as it was.
    EXPECT_TRUE(BoxOf(z)->IsExpanded());
    // Boxes follow one another: each header 3 below the previous box's end.
    int y0 = 0;
    // An expanded box ends at the bottom of its pages rect, and a collapsed box ends at the bottom
    // of its header. The content height must equal the end of the last box.
    for (BaseDisplayBox* base : view().m_boxes) {
        auto* box = static_cast<OutputAreaDocDisplay*>(base);
        EXPECT_EQ(box->GetHeaderRect().top, y0 + 3);
        y0 = box->IsExpanded() ? box->GetPagesRect().bottom : box->GetHeaderRect().bottom;
    }
    EXPECT_EQ(view().m_contentHeight, y0);
}

// --- Geometry ----------------------------------------------------------------

TEST_F(OutputAreaViewTest, RowsCentreNarrowPagesAndScaleWidePagesToTheColumn)
{
    // Page 1 of an "A" file is 201 x 400 points; turned by 90 it is wide.
    CDoc* portrait = AddDoc('A', 1, "portrait.pdf");
    // The 90 rotation turns the 201 x 400 page into a 400 x 201 page.
    CDoc* landscape = AddDoc('A', 1, "landscape.pdf", {90});
    ClickExpand(portrait);
    ClickExpand(landscape);
    // Without a scroll bar, the full 220 width is the client width, which the expected rects
    // depend on.
    ASSERT_FALSE(view().HasVerticalScrollBar());
    ASSERT_EQ(view().GetClientRect().Width(), 220);

    struct
    {
        CDoc* doc;
        RyRect header, pages, row, image;
    } cases[] = {
        // 100 x 0.5025 gives 50 wide, centred in the 164-wide column.
        {portrait, {3, 3, 217, 34}, {3, 34, 217, 168}, {20, 34, 196, 162}, {83, 40, 133, 140}},
        // 199 wide is more than 164: the column's width, 82 high.
        {landscape,
         {3, 171, 217, 202},
         {3, 202, 217, 318},
         {20, 202, 196, 312},
         {26, 208, 190, 290}},
    };
    // The header is 31 high (3 to 34), and the rows start at the top of the pages rect. The second
    // header starts at 171, which is the first pages bottom of 168 plus the 3 gap.
    for (const auto& c : cases) {
        OutputAreaDocDisplay* box = BoxOf(c.doc);
        ASSERT_EQ(box->GetPageBoxes().size(), 1u);
        const OutputAreaPageDisplay* row = box->GetPageBoxes()[0];
        const std::string name = c.doc->m_path.toStdString();
        EXPECT_EQ(box->GetHeaderRect(), c.header) << name;
        EXPECT_EQ(box->GetPagesRect(), c.pages) << name;
        EXPECT_EQ(row->GetBoxRect(), c.row) << name;
        EXPECT_EQ(row->GetImageRect(), c.image) << name;
        // The expand button: 20 x 20, 6 in, centred in the header.
        ASSERT_NE(box->GetExpandButton(), nullptr);
        // For the portrait header {3,3,217,34}, this gives the button (9, 8, 20, 20).
        EXPECT_EQ(box->GetExpandButton()->geometry(),
                  QRect(c.header.left + 6, c.header.top + 5, 20, 20))
            << name;
        ASSERT_NE(row->GetRemoveButton(), nullptr);
        // Both rows fit in view, so each one must already have its remove button at its computed
        // place.
        EXPECT_EQ(row->GetRemoveButton()->geometry(), RemoveButtonRect(row).ToQRect()) << name;
    }
}

TEST_F(OutputAreaViewTest, ALongFileNameIsCutAtAWordAndTheCountStaysWhole)
{
    enum Cut
    {
        None,
        AtWord,
        InWord,
    };
    struct
    {
        QString file;
        Cut cut;
    } cases[] = {
        {"short.pdf", None},
        {"quarterly statement of the northern region.pdf", AtWord},
        {"averyveryveryverylongfilenamewithoutanyspaces.pdf", InWord},
    };
    QFont font("Arial");
    // The header font is 9 points converted at the view's vertical DPI. Measuring with it here
    // makes the widths comparable with the name and count rects.
    font.setPixelSize(COutputAreaView::PointsToPixels(9, view().logicalDpiY()));
    const QFontMetrics metrics(font);
    for (const auto& c : cases) {
        CDoc* doc = AddDoc('A', 12, c.file);
        OutputAreaDocDisplay* box = BoxOf(doc);
        ASSERT_NE(box, nullptr);
        RyRect nameRect, countRect;
        const QString shown = box->GetShownName(metrics, &nameRect, &countRect);
        const std::string file = c.file.toStdString();

        EXPECT_EQ(box->GetCountText(), "12pg.");
        // The count is right-aligned 24 in from the header's right edge. The name starts 32 in,
        // past the expand button, and ends 5 before the count.
        EXPECT_EQ(countRect.right, box->GetHeaderRect().right - 24) << file;
        EXPECT_EQ(countRect.Width(), metrics.horizontalAdvance("12pg.")) << file;
        EXPECT_EQ(nameRect.left, box->GetHeaderRect().left + 32) << file;
        EXPECT_EQ(nameRect.right + 5, countRect.left) << file;
        EXPECT_LE(metrics.horizontalAdvance(shown), nameRect.Width()) << file;
        if (c.cut == None) {
            EXPECT_EQ(shown, c.file);
            continue;
        }
        // U+2026 is the horizontal ellipsis that the cut appends.
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        const QString kept = shown.chopped(1);
        EXPECT_TRUE(c.file.startsWith(kept)) << shown.toStdString();
        // At least 4 characters of the name must survive. For the long single word, this shows the
        // cut falls inside the word rather than emptying it.
        EXPECT_GT(kept.size(), 3) << shown.toStdString();
        if (c.cut == AtWord) {
            // The character of the file name right after the kept prefix is a space, so the cut
            // fell between words.
            EXPECT_EQ(c.file.at(kept.size()), ' ') << shown.toStdString();
        }
    }
    SavePicture("file-names");
}

// --- Removing pages ----------------------------------------------------------

TEST_F(OutputAreaViewTest, RemovingAPageDropsOnlyItsRowAndTheOthersKeepTheirThumbnails)
{
    // At 800 high, all five rows of A fit without scrolling, so every row has its remove button.
    frame.resize(220, 800); // all five rows in view
    CDoc* a = AddDoc('A', 5);
    AddDoc('B', 2);
    CDoc* sameFile = AddSameFile(a);
    ClickExpand(a);
    RenderPages(a);
    // The grab paints the rows, and painting makes them pick up their thumbnails from the cache.
    // Row and bitmap pointers are then recorded by page number.
    frame.grab(); // the rows take their thumbnails from the cache
    std::map<int, std::pair<OutputAreaPageDisplay*, const QImage*>> before;
    for (OutputAreaPageDisplay* row : BoxOf(a)->GetPageBoxes()) {
        ASSERT_NE(row->m_bitmap, nullptr) << row->m_pageNumber;
        before[row->m_pageNumber] = {row, row->m_bitmap};
    }
    // The total is 5 + 2 + 5 = 12, and the same file shows twice as "ABA".
    ExpectShown("ABA", 12, "added");

    // The remove button of page 3, then "Remove page" on page 1's row.
    ClickRemove(BoxOf(a)->GetPageBoxes()[2]);
    // Removing page 3 splits the range 1-5 into 1-2 and 4-5.
    EXPECT_EQ(RowPages(a), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(a->m_pages.FormatPageRanges(), "1-2, 4-5");
    EXPECT_EQ(BoxOf(a)->GetCountText(), "4pg.");
    ExpectShown("ABA", 11, "page 3 removed");
    // The surviving rows are the very same objects with the same images, so the removal did not
    // rebuild the box.
    for (OutputAreaPageDisplay* row : BoxOf(a)->GetPageBoxes()) {
        EXPECT_EQ(row, before[row->m_pageNumber].first) << row->m_pageNumber;
        EXPECT_EQ(row->m_bitmap, before[row->m_pageNumber].second) << row->m_pageNumber;
    }
    ExpectButtonsOnlyWhereVisible(BoxOf(a), "page 3 removed");

    OutputAreaPageDisplay* first = BoxOf(a)->GetPageBoxes()[0];
    const QPoint inFirst = first->GetBoxRect().Center();
    void* data = nullptr;
    ASSERT_EQ(BoxOf(a)->GetContextMenuId(inFirst.x(), inFirst.y(), &data), IDR_OUTPUT_PAGE_MENU);
    EXPECT_EQ(data, first);
    // The command only posts the removal, so the row remains until events are processed.
    BoxOf(a)->OnContextCommand(ID_REMOVE_PAGE, data);
    EXPECT_EQ(RowPages(a), (std::vector<int>{1, 2, 4, 5})) << "removed only once posted";
    ProcessEvents();
    EXPECT_EQ(RowPages(a), (std::vector<int>{2, 4, 5}));

    // The other document of the same file keeps its own pages.
    EXPECT_EQ(sameFile->m_pages.FormatPageRanges(), "1-5");
    EXPECT_EQ(RowPages(sameFile).size(), 5u);

    // The last pages go: the box goes, the document stays without pages.
    while (!RowPages(a).empty())
        ClickRemove(BoxOf(a)->GetPageBoxes().back());
    EXPECT_EQ(BoxOf(a), nullptr);
    // The document keeps its place at the front of the list even with no pages.
    EXPECT_EQ(theApp.g_docs.front(), a);
    EXPECT_TRUE(a->m_pages.IsEmpty());
    // The total is now B's 2 plus the same-file document's 5.
    ExpectShown("BA", 7, "all of A's pages removed");
}

TEST_F(OutputAreaViewTest, RowsFollowTheChosenPagesAndEveryVisibleRowHasItsButton)
{
    CDoc* doc = AddDoc('A', 6);
    doc->SetPages(Ranges("1-3"));
    ClickExpand(doc);
    OutputAreaDocDisplay* box = BoxOf(doc);
    struct
    {
        const char* pages;
        std::vector<int> rows;
    } steps[] = {
        // Page 4 takes page 3's place: no rectangle of the box moves.
        {"1-2, 4", {1, 2, 4}},
        {"2, 4-6", {2, 4, 5, 6}},
        {"1, 6", {1, 6}},
        {"1-6", {1, 2, 3, 4, 5, 6}},
    };
    // The same box pointer is used for every step, so these checks also confirm that page changes
    // reuse the box. The count text tracks the number of rows.
    for (const auto& s : steps) {
        doc->SetPages(Ranges(s.pages));
        EXPECT_EQ(RowPages(doc), s.rows) << s.pages;
        EXPECT_EQ(box->GetCountText().toStdString(), std::to_string(s.rows.size()) + "pg.");
        ExpectButtonsOnlyWhereVisible(box, s.pages);
    }
}

TEST_F(OutputAreaViewTest, ARemovalMessageThatFindsNothingToRemoveChangesNothing)
{
    CDoc* a = AddDoc('A', 4);
    a->SetPages(Ranges("1-2, 4"));
    CDoc* gone = AddDoc('B', 2);
    // The address is kept only as a number, to be sent in the message after the document is
    // removed.
    const auto goneAddress = reinterpret_cast<uintptr_t>(gone);
    theApp.RemoveDocument(gone);

    struct
    {
        const char* what;
        uintptr_t doc;
        intptr_t page;
    } cases[] = {
        {"a page that is not chosen", reinterpret_cast<uintptr_t>(a), 3},
        {"a page beyond the document", reinterpret_cast<uintptr_t>(a), 9},
        {"page 0", reinterpret_cast<uintptr_t>(a), 0},
        {"a negative page", reinterpret_cast<uintptr_t>(a), -2},
        {"a document removed meanwhile", goneAddress, 1},
    };
    for (const auto& c : cases) {
        // The message carries the document address and page number as its two parameters. In every
        // case, A's pages and rows must stay 1-2 and 4.
        ASSERT_TRUE(OsPostMessage(&view(), g_msgRemovePage, c.doc, c.page));
        ProcessEvents();
        EXPECT_EQ(a->m_pages.FormatPageRanges(), "1-2, 4") << c.what;
        EXPECT_EQ(RowPages(a), (std::vector<int>{1, 2, 4})) << c.what;
    }
}

// --- Expanding and collapsing --------------------------------------------------

TEST_F(OutputAreaViewTest, OnlyTheVisibleRowsOfALongDocumentHaveRemoveButtons)
{
    // Fifty rows overflow the 600-high frame once the box is expanded, so scrolling is needed.
    CDoc* doc = AddDoc('A', 50);
    OutputAreaDocDisplay* box = BoxOf(doc);
    ASSERT_NE(box->GetExpandButton(), nullptr);
    EXPECT_EQ(box->GetExpandButton()->toolTip(), "Show file contents");
    EXPECT_EQ(box->GetExpandButton()->GetImage(), &g_boxImages[BOX_IMAGE_EXPAND]);
    ExpectButtonsOnlyWhereVisible(box, "collapsed");

    ClickExpand(doc);
    ASSERT_TRUE(box->IsExpanded());
    EXPECT_EQ(box->GetExpandButton()->toolTip(), "Hide file contents");
    EXPECT_EQ(box->GetExpandButton()->GetImage(), &g_boxImages[BOX_IMAGE_COLLAPSE]);
    EXPECT_TRUE(view().HasVerticalScrollBar());
    EXPECT_EQ(box->GetPageBoxes().size(), 50u);
    ExpectButtonsOnlyWhereVisible(box, "expanded at the top");
    // Only the rows that meet the visible part get buttons, which keeps the window count well
    // below the 50 rows.
    EXPECT_LT(ButtonWindows(box), 10);
    EXPECT_NE(box->GetPageBoxes().front()->GetRemoveButton(), nullptr);
    SavePicture("fifty-pages-top");

    // Scrolling creates the buttons that come into view and releases the
    // others, the expand button too.
    for (int i = 0; i < 4; ++i)
        view().OnVScroll(CBaseAreaView::SB_PAGEDOWN, 0);
    // Four page-downs move the header out of view, so its expand button is released as well.
    ExpectButtonsOnlyWhereVisible(box, "four pages down");
    EXPECT_EQ(box->GetExpandButton(), nullptr);
    EXPECT_EQ(box->GetPageBoxes().front()->GetRemoveButton(), nullptr);

    // Scrolling to the maximum brings the last row into view, so it must have its button.
    view().OnVScroll(CBaseAreaView::SB_THUMBPOSITION, view().verticalScrollBar()->maximum());
    ExpectButtonsOnlyWhereVisible(box, "at the end");
    EXPECT_NE(box->GetPageBoxes().back()->GetRemoveButton(), nullptr);
    SavePicture("fifty-pages-end");

    // Back at the top, collapse: every remove button goes.
    view().OnVScroll(CBaseAreaView::SB_TOP, 0);
    // Collapsing at the top leaves just the header, 3 to 34, so the content height is 34.
    ClickExpand(doc);
    EXPECT_FALSE(box->IsExpanded());
    EXPECT_FALSE(view().HasVerticalScrollBar());
    EXPECT_EQ(view().m_contentHeight, 34);
    ExpectButtonsOnlyWhereVisible(box, "collapsed again");
    EXPECT_EQ(ButtonWindows(box), 1);
    // Freed slots are taken again, lowest first: only the expand button's
    // slot is left in use.
    int used = 0;
    // A non-null slot means a control id is in use. After collapsing, only the expand button holds
    // one.
    for (BaseDisplayBox* slot : view().m_controls)
        used += slot ? 1 : 0;
    EXPECT_EQ(used, 1);
}

// A row keeps its page stretched to the image only while it is in view:
// scrolled out or collapsed, the copy goes (the cache keeps the page);
// scrolled back, the row paints as before.
TEST_F(OutputAreaViewTest, StretchedCopiesExistOnlyWhileTheRowIsInView)
{
    // The pages are rendered into the cache first, so visible rows have something to stretch.
    CDoc* doc = AddDoc('A', 30);
    RenderPages(doc);
    OutputAreaDocDisplay* box = BoxOf(doc);
    ClickExpand(doc);
    ASSERT_TRUE(box->IsExpanded());
    ASSERT_TRUE(view().HasVerticalScrollBar());

    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // Grabbing forces a paint, which creates the stretched copies for the rows in view.
        view().viewport()->grab(); // paints the view
        const RyRect visible = view().GetVisibleRect();
        int copies = 0;
        for (OutputAreaPageDisplay* row : box->GetPageBoxes()) {
            EXPECT_EQ(row->HasStretchedCopy(), row->GetBoxRect().Intersects(visible))
                << "page " << row->m_pageNumber;
            copies += row->HasStretchedCopy() ? 1 : 0;
        }
        EXPECT_GT(copies, 0);
    };
    const auto imageOf = [&](OutputAreaPageDisplay* row) {
        // The image rect is moved into viewport coordinates before grabbing those pixels.
        const RyRect image = row->GetImageRect().Offset(0, -view().m_scrollPos);
        return view().viewport()->grab(image.ToQRect()).toImage();
    };

    check("at the top");
    OutputAreaPageDisplay* first = box->GetPageBoxes().front();
    const QImage before = imageOf(first);
    for (int i = 0; i < 4; ++i)
        view().OnVScroll(CBaseAreaView::SB_PAGEDOWN, 0);
    check("four pages down");
    EXPECT_FALSE(first->HasStretchedCopy());
    view().OnVScroll(CBaseAreaView::SB_TOP, 0);
    check("back at the top");
    // A row that is scrolled away and back must paint the same pixels as before.
    EXPECT_EQ(imageOf(first), before);

    ClickExpand(doc);
    ASSERT_FALSE(box->IsExpanded());
    for (OutputAreaPageDisplay* row : box->GetPageBoxes())
        EXPECT_FALSE(row->HasStretchedCopy()) << "collapsed, page " << row->m_pageNumber;
}

TEST_F(OutputAreaViewTest, ANewThumbnailSizeRelaysOutExpandedBoxesAtOnce)
{
    CDoc* a = AddDoc('A', 2);
    CDoc* b = AddDoc('B', 2);
    ClickExpand(a);
    // Expanding and then collapsing B lays its rows out at size 100 before the size changes.
    ClickExpand(b); // b's rows laid out at the old size, then hidden
    ClickExpand(b);
    ASSERT_EQ(BoxOf(a)->GetPageBoxes()[0]->GetImageRect().Height(), 100);

    // Setting the size alone does not relayout anything. The notification below is what makes
    // expanded boxes lay out again.
    SetThumbnailSize(200);
    NotifyMainWindow(EVENT_PAGE_SIZE_CHANGED, nullptr);
    for (const OutputAreaPageDisplay* row : BoxOf(a)->GetPageBoxes()) {
        EXPECT_EQ(row->GetImageRect().Height(), 200) << row->m_pageNumber;
        // Each row adds 28 to its image height: 100 gives 128, as in the geometry test, so 200
        // gives 228.
        EXPECT_EQ(row->GetBoxRect().Height(), 228) << row->m_pageNumber;
    }
    // The collapsed box keeps its height and takes the size when expanded.
    const RyRect header = BoxOf(b)->GetHeaderRect();
    EXPECT_EQ(header.Height(), 31);
    // A collapsed B header still sits 3 below A's new pages bottom, so the relayout also moved B.
    EXPECT_EQ(header.top, BoxOf(a)->GetPagesRect().bottom + 3);
    EXPECT_EQ(view().m_contentHeight, header.bottom);
    ClickExpand(b);
    for (const OutputAreaPageDisplay* row : BoxOf(b)->GetPageBoxes())
        EXPECT_EQ(row->GetImageRect().Height(), 200) << row->m_pageNumber;
}

// --- Repaints --------------------------------------------------------------------

TEST_F(OutputAreaViewTest, APageRetrievedRepaintsTheRowOfItsOwnDocumentOnly)
{
    CDoc* first = AddDoc('A', 2);
    // Both documents have the same path, so a repaint must be matched by document, not by file.
    CDoc* second = AddSameFile(first);
    ClickExpand(first);
    ClickExpand(second);
    ProcessEvents();
    // The result is the row rect in viewport coordinates, where the paint events are recorded.
    auto rowOf = [this](CDoc* doc, int index) {
        return BoxOf(doc)->GetPageBoxes()[static_cast<size_t>(index)]->GetBoxRect().Offset(
            0, -view().m_scrollPos);
    };

    struct
    {
        const char* what;
        CDoc* doc;
        int page;
        CDoc* repainted; // null: nothing
    } cases[] = {
        {"page 2 of the second document", second, 2, second},
        {"page 2 of the first document", first, 2, first},
        {"a page no box shows", first, 7, nullptr},
    };
    for (const auto& c : cases) {
        // The recorder collects the viewport areas painted while it is installed.
        PaintRecorder recorder;
        view().viewport()->installEventFilter(&recorder);
        PageRetrievedInfo info{c.doc, c.page};
        NotifyMainWindow(EVENT_PAGE_RETRIEVED, &info);
        ProcessEvents();
        view().viewport()->removeEventFilter(&recorder);

        // The row for the same page number in the other document must stay unpainted.
        CDoc* other = c.doc == first ? second : first;
        if (c.repainted) {
            EXPECT_TRUE(recorder.painted.contains(rowOf(c.repainted, 1).ToQRect())) << c.what;
        }
        EXPECT_FALSE(recorder.painted.intersects(rowOf(other, 1).ToQRect())) << c.what;
        // Row 0 shows page 1, so it must not be repainted for a page 2 notification.
        EXPECT_FALSE(recorder.painted.intersects(rowOf(c.doc, 0).ToQRect())) << c.what;
    }
}

TEST_F(OutputAreaViewTest, NewPagesOfACollapsedBoxRepaintOnlyItsHeader)
{
    CDoc* a = AddDoc('A', 4);
    CDoc* b = AddDoc('B', 4);
    ProcessEvents();
    PaintRecorder recorder;
    view().viewport()->installEventFilter(&recorder);
    a->SetPages(Ranges("1-2"));
    ProcessEvents();
    view().viewport()->removeEventFilter(&recorder);

    EXPECT_EQ(BoxOf(a)->GetCountText(), "2pg.");
    // The header is repainted because its count text changes. B's header is not repainted, and the
    // total becomes 2 + 4 = 6.
    EXPECT_TRUE(recorder.painted.contains(BoxOf(a)->GetHeaderRect().ToQRect()));
    EXPECT_FALSE(recorder.painted.intersects(BoxOf(b)->GetHeaderRect().ToQRect()));
    EXPECT_EQ(COutputAreaWrapper::GetHeaderText(), "Output File: 6 Pages");
}

// --- Menus, tooltips, colours ------------------------------------------------------

TEST_F(OutputAreaViewTest, TheHeaderMenuRemovesOrChoosesPagesAndItsItemFollowsTheChoice)
{
    CDoc* a = AddDoc('A', 3);
    CDoc* b = AddDoc('B', 2);
    ClickExpand(a);
    OutputAreaDocDisplay* box = BoxOf(a);
    const RyRect header = box->GetHeaderRect();
    const RyRect row1 = box->GetPageBoxes()[0]->GetBoxRect();
    const RyRect row2 = box->GetPageBoxes()[1]->GetBoxRect();

    // Which menu a point gives.
    struct
    {
        const char* where;
        QPoint p;
        unsigned menu;
        const void* data;
    } points[] = {
        {"header", header.Center(), IDR_DOCUMENT_MENU, nullptr},
        {"first row", row1.Center(), IDR_OUTPUT_PAGE_MENU, box->GetPageBoxes()[0]},
        {"second row's top", {row2.left, row2.top}, IDR_OUTPUT_PAGE_MENU, box->GetPageBoxes()[1]},
        {"gap between rows", {row1.left, row1.bottom + 2}, 0, nullptr},
        {"page band left of the rows", {row1.left - 5, row1.top + 5}, 0, nullptr},
    };
    for (const auto& c : points) {
        void* data = nullptr;
        EXPECT_EQ(box->GetContextMenuId(c.p.x(), c.p.y(), &data), c.menu) << c.where;
        EXPECT_EQ(data, c.data) << c.where;
    }

    // The header's tool is the document's path.
    RyRect tool;
    // The tool id is 1, and its rect is the whole header in viewport coordinates.
    EXPECT_EQ(box->GetToolHit(header.left + 40, header.top + 10, &tool), 1);
    EXPECT_EQ(tool, header.Offset(0, -view().m_scrollPos));
    EXPECT_EQ(box->GetToolText(1), a->m_path);

    // "Add all pages to merge" is there only for a page left out.
    auto addAllEnabled = [&] {
        // A fresh menu is loaded on each call, so enabling the item depends only on
        // PrepareContextMenu.
        std::unique_ptr<QMenu> popup = LoadPopupMenu(IDR_DOCUMENT_MENU, 0, &view());
        BoxOf(a)->PrepareContextMenu(popup.get(), nullptr);
        return FindMenuItem(popup.get(), ID_ADD_ALL_PAGES)->isEnabled();
    };
    // With all three pages chosen, the item is disabled. After "1, 3", page 2 is left out and the
    // item is enabled.
    EXPECT_FALSE(addAllEnabled());
    a->SetPages(Ranges("1, 3"));
    EXPECT_TRUE(addAllEnabled());

    BoxOf(a)->OnContextCommand(ID_ADD_ALL_PAGES, nullptr);
    EXPECT_EQ(a->m_pages.FormatPageRanges(), "1-3");
    EXPECT_EQ(RowPages(a), (std::vector<int>{1, 2, 3}));
    // Choosing all pages again keeps the box expanded.
    EXPECT_TRUE(BoxOf(a)->IsExpanded());

    BoxOf(a)->OnContextCommand(ID_DESELECT_ALL_PAGES, nullptr);
    EXPECT_TRUE(a->m_pages.IsEmpty());
    // Deselecting every page removes A's box but keeps A in the list.
    ExpectShown("B", 2, "A's pages unchosen");

    BoxOf(b)->OnContextCommand(ID_REMOVE_DOCUMENT, nullptr);
    EXPECT_EQ(theApp.g_docs.size(), 2u) << "removed only once posted";
    ProcessEvents();
    ASSERT_EQ(theApp.g_docs.size(), 1u);
    EXPECT_EQ(theApp.g_docs[0], a);
    ExpectShown("", 0, "B removed");
}

TEST_F(OutputAreaViewTest, ExpandButtonsSitOnTheHeaderGreyAndRemoveButtonsOnTheRowGrey)
{
    CDoc* a = AddDoc('A', 2);
    ClickExpand(a);
    OutputAreaDocDisplay* box = BoxOf(a);
    const QColor header(220, 220, 220);
    const QColor row(245, 245, 245);

    ASSERT_NE(box->GetExpandButton(), nullptr);
    // A control's colour is the grey of the part it sits on: 220 on the header, 245 on the rows.
    EXPECT_EQ(view().GetBoxCtlColor(box->GetExpandButton(), box)->color(), header);
    EXPECT_EQ(box->GetExpandButton()->palette().color(QPalette::Button), header);
    EXPECT_EQ(box->GetExpandButton()->GetFaceColor(), RyRGB(220, 220, 220));
    for (const OutputAreaPageDisplay* page : box->GetPageBoxes()) {
        ASSERT_NE(page->GetRemoveButton(), nullptr);
        EXPECT_EQ(view().GetBoxCtlColor(page->GetRemoveButton(), box)->color(), row);
        EXPECT_EQ(page->GetRemoveButton()->GetFaceColor(), RyRGB(245, 245, 245));
        EXPECT_EQ(page->GetRemoveButton()->toolTip(), "Remove the page from the output");
    }
    // An edit keeps its default colours.
    QPointer<QLineEdit> edit;
    const RyRect place(30, 5, 80, 25);
    // An edit created through the box gets no colour from the view. It is unregistered again
    // before the test ends.
    ASSERT_TRUE(box->CreateTextControl(edit, &place, "x", 10));
    EXPECT_FALSE(view().GetBoxCtlColor(edit, box).has_value());
    view().UnregisterControl(edit);
}

// --- The frame -------------------------------------------------------------------

TEST_F(OutputAreaViewTest, TheFrameShowsItsStripAboveTheView)
{
    AddDoc('A', 3);
    AddDoc('B', 2);
    ProcessEvents();
    // The view starts at 37, below the strip that runs from 3 to 34 with a 3 gap, so it is 600 -
    // 37 = 563 high.
    EXPECT_EQ(view().geometry(), QRect(0, 37, 220, 563));
    const QImage picture = frame.grab().toImage();
    struct
    {
        const char* where;
        QPoint p;
        QColor colour;
    } pixels[] = {
        {"margin above the strip", {100, 1}, {245, 245, 245}},
        {"strip's left end", {3, 3}, {220, 220, 220}},
        {"strip's right end", {216, 33}, {220, 220, 220}},
        {"right of the strip", {218, 20}, {245, 245, 245}},
        {"between the strip and the view", {100, 35}, {245, 245, 245}},
        {"first header", {10, 37 + 3}, {220, 220, 220}},
        {"view's background", {100, 590}, {245, 245, 245}},
    };
    for (const auto& c : pixels)
        EXPECT_EQ(picture.pixelColor(c.p), c.colour) << c.where;
    // The strip's text is black, within the strip.
    bool black = false;
    // Any pixel with lightness below 60 inside the strip is taken as the black header text.
    for (int x = 6; x < 200 && !black; ++x)
        for (int y = 4; y < 34 && !black; ++y)
            black = picture.pixelColor(x, y).lightness() < 60;
    EXPECT_TRUE(black);
    // The header text gives the 3 + 2 pages of the two documents.
    EXPECT_EQ(COutputAreaWrapper::GetHeaderText(), "Output File: 5 Pages");
}

TEST_F(OutputAreaViewTest, TheFrameFindsItsViewByControlIdTen)
{
    // The view carries control id 10, and looking up id 10 in the frame returns it.
    EXPECT_EQ(GetDlgCtrlID(&view()), 10);
    EXPECT_EQ(FindDlgItem(&frame, 10), &view());
}

TEST_F(OutputAreaViewTest, PicturesOfTheAreaExpandedAndCollapsed)
{
    CDoc* a = AddDoc('A', 3, "quarterly statement of the northern region.pdf");
    CDoc* wide = AddDoc('B', 1, "wide.pdf", {90});
    CDoc* c = AddDoc('C', 7, "c.pdf");
    a->SetPages(Ranges("1, 3"));
    for (CDoc* doc : {a, wide, c})
        RenderPages(doc);
    ClickExpand(a);
    ClickExpand(wide);
    SavePicture("output-expanded");
    // C stays collapsed, so its rows never ask for their images even though the pages are in the
    // cache.
    EXPECT_TRUE(BoxOf(c)->GetPageBoxes()[0]->m_bitmap == nullptr) << "collapsed rows stay unasked";

    ClickExpand(a);
    ClickExpand(wide);
    SavePicture("output-collapsed");
    // The total is A's 2 chosen pages, plus 1 for the wide document, plus C's 7.
    EXPECT_EQ(COutputAreaWrapper::GetHeaderText(), "Output File: 10 Pages");
}

} // namespace
