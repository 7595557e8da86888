// Reordering documents by dragging their headers with the mouse, the drop
// mark and the cursors on the way, cancelling when the window is left, and
// files and folders dropped from a file manager.
#include "tests/app/input/InputAreaWindow.h"
#include "tests/app/support/DocTestHelpers.h"
#include "tests/app/support/PaintRecorder.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PdfDamaged.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestOutput.h"

#include "app/areas/BoxImageButton.h"
#include "app/input/CWorkAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/input/WorkAreaDoc.h"
#include "app/input/WorkAreaDocDisplay.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "res/ResourceIds.h"

#include <QCheckBox>
#include <QCursor>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

using testsupport::DialogDriver;
using testsupport::PdfPageSpec;
using testsupport::TempDir;

namespace {

class InputAreaDragDropTest : public InputAreaTest
{
protected:
    // Documents D1, D2, ... of one page each.
    void AddDocs(int count)
    {
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(theApp.AddDocument(Letter(QString("D%1.pdf").arg(i))));
    }

    static QString Order()
    {
        QStringList names;
        for (CDoc* doc : theApp.g_docs)
            names << QFileInfo(doc->m_path).completeBaseName();
        return names.join(",");
    }

    static QString BoxOrder(InputAreaWindow& window)
    {
        QStringList names;
        for (BaseDisplayBox* box : window.area()->m_boxes)
            names << QFileInfo(box->m_doc->m_path).completeBaseName();
        return names.join(",");
    }
};

// Collapsed headers of one-page documents at T = 100: 139 wide from x = 3,
// 145 apart, from y = 3 to 166.
QPoint HeaderPoint(int box, int dx = 70, int y = 84)
{
    return QPoint(3 + 145 * box + dx, y);
}

TEST_F(InputAreaDragDropTest, DroppingAHeaderMovesItsDocument)
{
    struct
    {
        const char* name;
        int dragged; // box index
        QPoint drop;
        const char* order; // afterwards
        bool target;       // a drop mark showed before the release
    } cases[] = {
        {"D3 into the right half of D1", 2, HeaderPoint(0, 110), "D1,D3,D2", true},
        {"D1 into the right half of D3", 0, HeaderPoint(2, 110), "D2,D3,D1", true},
        {"D1 past the last box", 0, QPoint(700, 84), "D2,D3,D1", true},
        {"D2 into the left half of D1", 1, HeaderPoint(0, 20), "D2,D1,D3", true},
        {"D3 above every box", 2, QPoint(200, 1), "D3,D1,D2", true},
        {"D2 onto itself", 1, HeaderPoint(1, 20), "D1,D2,D3", false},
        {"D2 into the right half of D1, just before it", 1, HeaderPoint(0, 110), "D1,D2,D3", false},
        {"D2 into the left half of D3, just after it", 1, HeaderPoint(2, 20), "D1,D2,D3", false},
        {"D3 past the last box, which it is", 2, QPoint(700, 84), "D1,D2,D3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputAreaWindow window(800, 400);
        AddDocs(3);
        QWidget* viewport = window.area()->viewport();

        QTest::mousePress(viewport, Qt::LeftButton, {}, HeaderPoint(c.dragged));
        ASSERT_TRUE(window.area()->m_dragging);
        EXPECT_FALSE(window.area()->m_dragImage.isNull());
        QTest::mouseMove(viewport, c.drop + QPoint(1, 0));
        QTest::mouseMove(viewport, c.drop);
        EXPECT_EQ(window.area()->m_dropTarget != nullptr, c.target);
        int marks = 0;
        for (size_t i = 0; i < 3; ++i)
            marks += window.box(i)->m_dropMark ? 1 : 0;
        EXPECT_EQ(marks, c.target ? 1 : 0);
        EXPECT_EQ(viewport->cursor().shape() == Qt::ForbiddenCursor, !c.target);

        window.events.clear();
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, c.drop);
        EXPECT_FALSE(window.area()->m_dragging);
        EXPECT_EQ(Order(), c.order);
        // Both the list and the boxes follow, and no mark stays.
        EXPECT_EQ(BoxOrder(window), c.order);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FALSE(window.box(i)->m_dropMark);
        EXPECT_EQ(window.events,
                  c.target ? std::vector<int>{EVENT_DOC_ORDER_CHANGED} : std::vector<int>{});
        theApp.OnClearAll();
    }
}

TEST_F(InputAreaDragDropTest, DropMarkStandsInTheGapOnTheSideOfTheDrop)
{
    InputAreaWindow window(800, 400);
    AddDocs(3);
    QWidget* viewport = window.area()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, HeaderPoint(2));

    // Left half of D1: before D1, in the gap left of it.
    QTest::mouseMove(viewport, HeaderPoint(0, 20));
    WorkAreaDoc* d1 = window.box(0);
    ASSERT_EQ(window.area()->m_dropTarget, d1);
    EXPECT_FALSE(d1->m_dropAfter);
    EXPECT_EQ(d1->GetDropMarkRect(), RyRect(-3, 166 - 100 - 6, 3, 166 - 6));
    // Right half of D1: after D1, the mark moves to its right.
    QTest::mouseMove(viewport, HeaderPoint(0, 110));
    ASSERT_EQ(window.area()->m_dropTarget, d1);
    EXPECT_TRUE(d1->m_dropAfter);
    EXPECT_EQ(d1->GetDropMarkRect(), RyRect(141, 60, 147, 160));
    // Left half of D2 means after D1 as well.
    QTest::mouseMove(viewport, HeaderPoint(1, 20));
    EXPECT_EQ(window.area()->m_dropTarget, d1);
    EXPECT_TRUE(window.area()->m_dropAfterTarget);
    // The program's own cursor says a drop may land here.
    EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(viewport->cursor().pixmap().size(), QSize(32, 32));

    // A picture of the area with the mark and the drag image.
    const QImage shot = window.area()->grab().toImage();
    EXPECT_TRUE(shot.save(testsupport::TestOutputPath("drag.png")));
    EXPECT_EQ(shot.pixelColor(143, 100), QColor(68, 68, 68));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, HeaderPoint(1, 20));
    EXPECT_EQ(Order(), "D1,D3,D2");
}

TEST_F(InputAreaDragDropTest, LeavingTheWindowCancelsTheDrag)
{
    InputAreaWindow window(800, 400);
    AddDocs(3);
    QWidget* viewport = window.area()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, HeaderPoint(2));
    QTest::mouseMove(viewport, HeaderPoint(0, 20));
    ASSERT_TRUE(window.box(0)->m_dropMark);

    window.Notify(EVENT_APP_DEACTIVATED, nullptr);
    EXPECT_FALSE(window.area()->m_dragging);
    EXPECT_FALSE(window.box(0)->m_dropMark);
    EXPECT_EQ(window.area()->m_dropTarget, nullptr);
    EXPECT_EQ(window.area()->m_draggedBox, nullptr);

    QTest::mouseRelease(viewport, Qt::LeftButton, {}, HeaderPoint(0, 20));
    EXPECT_EQ(Order(), "D1,D2,D3");
    // A later click without a drag moves nothing either.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(600, 300));
    EXPECT_EQ(Order(), "D1,D2,D3");
}

TEST_F(InputAreaDragDropTest, RemovingTheDraggedOrMarkedDocumentEndsTheDrag)
{
    struct
    {
        const char* name;
        int removed; // document index
        const char* order;
    } cases[] = {
        {"the dragged document", 2, "D1,D2"},
        {"the marked target", 0, "D2,D3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputAreaWindow window(800, 400);
        AddDocs(3);
        QWidget* viewport = window.area()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, HeaderPoint(2));
        QTest::mouseMove(viewport, HeaderPoint(0, 20));
        ASSERT_EQ(window.area()->m_dropTarget, window.box(0));

        // Clear All or a remove command while the button is held.
        theApp.RemoveDocument(theApp.g_docs[static_cast<size_t>(c.removed)]);
        EXPECT_FALSE(window.area()->m_dragging);
        EXPECT_EQ(window.area()->m_draggedBox, nullptr);
        EXPECT_EQ(window.area()->m_dropTarget, nullptr);
        QTest::mouseMove(viewport, HeaderPoint(1, 20));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, HeaderPoint(1, 20));
        EXPECT_EQ(Order(), c.order);
        theApp.OnClearAll();
    }
}

TEST_F(InputAreaDragDropTest, OneDocumentNeitherHoversNorDrags)
{
    InputAreaWindow window(800, 400);
    AddDocs(1);
    QWidget* viewport = window.area()->viewport();
    QTest::mouseMove(viewport, HeaderPoint(0));
    EXPECT_FALSE(window.box(0)->m_hover);
    QTest::mousePress(viewport, Qt::LeftButton, {}, HeaderPoint(0));
    EXPECT_FALSE(window.area()->m_dragging);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, HeaderPoint(0));

    // With a second document the header under the mouse lights up, its
    // buttons with it.
    AddDocs(1);
    QTest::mouseMove(viewport, HeaderPoint(0, 60));
    QTest::mouseMove(viewport, HeaderPoint(0));
    EXPECT_TRUE(window.box(0)->m_hover);
    EXPECT_FALSE(window.box(1)->m_hover);
    EXPECT_EQ(window.box(0)->GetHeader()->m_removeButton->GetFaceColor(), RyRGB(240, 240, 240));
    QTest::mouseMove(viewport, HeaderPoint(1));
    EXPECT_FALSE(window.box(0)->m_hover);
    EXPECT_EQ(window.box(0)->GetHeader()->m_removeButton->GetFaceColor(), RyRGB(220, 220, 220));
}

TEST_F(InputAreaDragDropTest, DragImageIsTheFirstPageRenderedAtOnce)
{
    InputAreaWindow window(800, 400);
    AddDocs(2);
    // Nothing was painted from the cache yet: the press renders the page.
    WorkAreaDoc* box = window.box(1);
    const QImage* bitmap = nullptr;
    QSize size;
    QPoint offset;
    const RyRect thumb = box->GetHeader()->GetThumbnailRect();
    ASSERT_TRUE(box->GetDragImage(thumb.left + 10, thumb.top + 20, &bitmap, &size, &offset));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_FALSE(bitmap->isNull());
    EXPECT_EQ(size, QSize(thumb.Width(), thumb.Height()));
    EXPECT_EQ(offset, QPoint(-10, -20));
    // Outside the thumbnail the image keeps to the cursor's side of it.
    ASSERT_TRUE(box->GetDragImage(thumb.left - 3, thumb.bottom + 2, &bitmap, &size, &offset));
    EXPECT_EQ(offset, QPoint(0, thumb.top - thumb.bottom));
    // Off the header there is nothing to drag.
    EXPECT_FALSE(box->GetDragImage(thumb.left, 300, &bitmap, &size, &offset));
}

TEST_F(InputAreaDragDropTest, DropTestSplitsABoxInHalves)
{
    InputAreaWindow window(600, 800);
    AddDocs(1);
    ASSERT_TRUE(theApp.AddDocument(Letter("long.pdf", 6)));
    WorkAreaDoc* one = window.box(0);
    WorkAreaDoc* wrapped = window.box(1);
    wrapped->SetExpanded(true);
    ASSERT_TRUE(wrapped->m_wrapped);
    const RyRect h = one->GetHeaderRect();
    const RyRect w = wrapped->GetHeaderRect();
    const RyRect last = wrapped->m_displays.back()->m_rect;

    struct
    {
        const char* name;
        WorkAreaDoc* box;
        QPoint at;
        bool claims;
        bool after;
    } cases[] = {
        {"above the header", one, {h.left + 5, h.top - 1}, true, false},
        {"left half", one, {(h.left + h.right) / 2, h.top + 5}, true, false},
        {"right half", one, {(h.left + h.right) / 2 + 1, h.top + 5}, true, true},
        {"left of the header", one, {h.left - 2, h.top + 5}, true, false},
        {"right of a one-row box", one, {h.right + 1, h.top + 5}, false, false},
        {"below the box", one, {h.left + 5, h.bottom + 1}, false, false},
        {"upper half of a wrapped box", wrapped, {500, (w.top + last.bottom) / 2}, true, false},
        {"lower half of a wrapped box", wrapped, {10, (w.top + last.bottom) / 2 + 1}, true, true},
        {"below a wrapped box", wrapped, {10, last.bottom + 1}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool after = !c.after;
        EXPECT_EQ(c.box->DropTest(c.at.x(), c.at.y(), &after), c.claims);
        if (c.claims) {
            EXPECT_EQ(after, c.after);
        }
    }
}

TEST_F(InputAreaDragDropTest, AutoScrollKeepsTheTargetUnderTheCursor)
{
    // Rows of four headers in a low area, so the content scrolls.
    InputAreaWindow window(600, 250);
    AddDocs(8);
    CWorkAreaView* area = window.area();
    ASSERT_TRUE(area->HasVerticalScrollBar());
    QWidget* viewport = area->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, HeaderPoint(0));
    const QPoint at(HeaderPoint(2, 20).x(), 120);
    QCursor::setPos(viewport->mapToGlobal(at));
    QTest::mouseMove(viewport, at);
    ASSERT_EQ(area->m_dropTarget, window.box(1));

    // One line down: the point under the cursor is lower in the content.
    const int before = area->m_dragPoint.y();
    area->OnVScroll(CBaseAreaView::SB_LINEDOWN, 0);
    ASSERT_GT(area->m_scrollPos, 0);
    EXPECT_EQ(area->m_dragPoint.y(), before + area->m_scrollPos);
    // Down to the second row: the target follows.
    const int bottom = area->m_contentHeight - area->GetClientRect().Height();
    ASSERT_GT(120 + bottom, 178);
    area->OnVScroll(CBaseAreaView::SB_THUMBPOSITION, bottom);
    EXPECT_EQ(area->m_dragPoint.y(), 120 + bottom);
    EXPECT_EQ(area->m_dropTarget, window.box(5));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(Order(), "D2,D3,D4,D5,D6,D1,D7,D8");
}

// The drag image's opaque pixels that lie in `where` (client coordinates),
// and how many of them the picture of the area (`shot`, of the whole view)
// shows in another colour.
struct ImageOverControl
{
    int opaque = 0;
    int hidden = 0;
};

ImageOverControl DragImageOver(const QImage& shot, CWorkAreaView* area, const QRect& where)
{
    ImageOverControl cover;
    const QRect image = area->GetDragImageRect().ToQRect();
    const QRect over = image & where;
    const QPoint origin = area->viewport()->mapTo(area, QPoint(0, 0));
    for (int y = over.top(); y <= over.bottom(); ++y) {
        for (int x = over.left(); x <= over.right(); ++x) {
            const QRgb want = area->m_dragImage.pixel(x - image.left(), y - image.top());
            if (qAlpha(want) != 255)
                continue;
            ++cover.opaque;
            if ((shot.pixel(origin + QPoint(x, y)) & 0xFFFFFF) != (want & 0xFFFFFF))
                ++cover.hidden;
        }
    }
    return cover;
}

// Moves the drag so that the image's black top-left marker lies on `box`'s
// page-range field and its grey top-right marker on its include check box.
void DragImageOntoControls(CWorkAreaView* area, WorkAreaDoc* box)
{
    const QRect edit = box->GetHeader()->m_rangeEdit->geometry();
    const QRect check = box->GetHeader()->m_includeCheck->geometry();
    const QPoint imageTopLeft(check.center().x() + 10 - area->m_dragImage.width(), edit.top());
    QTest::mouseMove(area->viewport(), imageTopLeft - area->m_dragOffset);
}

void ExpectImageAboveControls(CWorkAreaView* area, WorkAreaDoc* box, const char* picture)
{
    const QImage shot = area->grab().toImage();
    EXPECT_TRUE(shot.save(testsupport::TestOutputPath(picture)));
    const QWidget* controls[] = {box->GetHeader()->m_rangeEdit, box->GetHeader()->m_includeCheck};
    for (const QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        const ImageOverControl cover = DragImageOver(shot, area, control->geometry());
        EXPECT_GT(cover.opaque, 40);
        EXPECT_EQ(cover.hidden, 0);
    }
}

TEST_F(InputAreaDragDropTest, TheDragImageLiesAboveThePageFieldsAndCheckBoxes)
{
    InputAreaWindow window(800, 400);
    AddDocs(3);
    CWorkAreaView* area = window.area();
    QWidget* viewport = area->viewport();
    // D3 is carried leftwards along the row, over D2 onto D1's controls.
    QTest::mousePress(viewport, Qt::LeftButton, {}, HeaderPoint(2));
    ASSERT_TRUE(area->m_dragging);
    ASSERT_FALSE(area->m_dragImage.isNull());
    for (int x = HeaderPoint(2).x(); x > HeaderPoint(0).x(); x -= 25)
        QTest::mouseMove(viewport, QPoint(x, 60));
    DragImageOntoControls(area, window.box(0));
    ExpectImageAboveControls(area, window.box(0), "drag-over-controls.png");

    // The image takes no mouse input and shows no tip of its own: under its
    // black marker the pointer finds the field, over D1's thumbnail the view.
    QLineEdit* edit = window.box(0)->GetHeader()->m_rangeEdit;
    const QPoint onMarker = area->GetDragImageRect().TopLeft() + QPoint(9, 9);
    ASSERT_TRUE(edit->geometry().contains(onMarker));
    EXPECT_EQ(viewport->childAt(onMarker), edit);
    CBaseAreaView::ToolInfo tool;
    area->OnToolHitTest(onMarker, &tool);
    EXPECT_EQ(tool.window, edit);
    const QPoint onThumbnail = area->GetDragImageRect().TopLeft() + QPoint(9, 60);
    ASSERT_TRUE(window.box(0)->GetHeader()->GetThumbnailRect().PtInRect(onThumbnail));
    EXPECT_EQ(viewport->childAt(onThumbnail), nullptr);

    // The drop lands as before.
    QTest::mouseMove(viewport, HeaderPoint(0, 20));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, HeaderPoint(0, 20));
    EXPECT_FALSE(area->m_dragging);
    EXPECT_EQ(Order(), "D3,D1,D2");
}

TEST_F(InputAreaDragDropTest, MovingTheDragImageRepaintsOnlyItsOldAndNewPlaces)
{
    InputAreaWindow window(800, 400);
    AddDocs(3);
    CWorkAreaView* area = window.area();
    QWidget* viewport = area->viewport();
    // Every thumbnail in first, so no finished page repaints its header
    // while the image moves.
    area->grab();
    ASSERT_TRUE(WaitFor([&] {
        return std::count(window.events.begin(), window.events.end(), EVENT_PAGE_RETRIEVED) >= 3;
    }));
    QTest::mousePress(viewport, Qt::LeftButton, {}, HeaderPoint(2));
    QTest::mouseMove(viewport, HeaderPoint(0, 100));
    ASSERT_EQ(area->m_dropTarget, window.box(0));
    QCoreApplication::processEvents();

    // Within the same half of D1 the drop mark stays where it is.
    const QRect before = area->GetDragImageRect().ToQRect();
    PaintRecorder recorder;
    viewport->installEventFilter(&recorder);
    QTest::mouseMove(viewport, HeaderPoint(0, 110, 90));
    QCoreApplication::processEvents();
    viewport->removeEventFilter(&recorder);
    ASSERT_EQ(area->m_dropTarget, window.box(0));
    const QRect after = area->GetDragImageRect().ToQRect();
    ASSERT_NE(before, after);
    EXPECT_EQ(recorder.painted, QRegion(before) | QRegion(after));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, HeaderPoint(0, 110, 90));
}

TEST_F(InputAreaDragDropTest, ControlsThatScrollIntoViewDuringADragStayBelowItsImage)
{
    // Three rows of four headers; the third row's controls exist only once
    // the auto-scroll has brought it into view.
    InputAreaWindow window(600, 250);
    AddDocs(12);
    CWorkAreaView* area = window.area();
    ASSERT_TRUE(area->HasVerticalScrollBar());
    WorkAreaDoc* third = window.box(9);
    ASSERT_TRUE(third->GetHeader()->m_rangeEdit.isNull());
    QWidget* viewport = area->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, HeaderPoint(0));
    ASSERT_TRUE(area->m_dragging);

    area->OnVScroll(CBaseAreaView::SB_THUMBPOSITION,
                    area->m_contentHeight - area->GetClientRect().Height());
    ASSERT_FALSE(third->GetHeader()->m_rangeEdit.isNull());
    ASSERT_FALSE(third->GetHeader()->m_includeCheck.isNull());
    DragImageOntoControls(area, third);
    ExpectImageAboveControls(area, third, "drag-over-new-controls.png");

    // The content scrolls up below the image, which stays at the cursor: what
    // reaches the screen is what a fresh picture of the area shows, with no
    // copy of the image left where the scroll carried it.
    RenderAllPages();
    QCursor::setPos(viewport->mapToGlobal(area->m_dragPoint - QPoint(0, area->m_scrollPos)));
    const RyRect held = area->GetDragImageRect();
    for (int step = 0; step < 3; ++step) {
        area->OnVScroll(CBaseAreaView::SB_LINEUP, 0);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(area->GetDragImageRect(), held);
    const QImage flushed = window.screen()
                               ->grabWindow(window.winId())
                               .toImage()
                               .copy(area->geometry())
                               .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(flushed.save(testsupport::TestOutputPath("drag-while-scrolling.png")));
    EXPECT_EQ(flushed, fresh);
    const ImageOverControl cover = DragImageOver(flushed, area, held.ToQRect());
    EXPECT_GT(cover.opaque, 600);
    EXPECT_EQ(cover.hidden, 0);

    QTest::mouseRelease(viewport, Qt::LeftButton, {}, viewport->mapFromGlobal(QCursor::pos()));
    EXPECT_FALSE(area->m_dragging);
}

// Drops a file manager's selection onto the area, as text/uri-list.
void DropUrls(CWorkAreaView* area, const QList<QUrl>& urls, bool* accepted = nullptr)
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(50, 50);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area->viewport(), &enter);
    if (accepted)
        *accepted = enter.isAccepted();
    if (!enter.isAccepted())
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area->viewport(), &drop);
}

TEST_F(InputAreaDragDropTest, DroppedFilesAndFoldersAreAddedInTheOrderOfTheDrop)
{
    InputAreaWindow window(800, 400);
    const QString folder = dir.mkdir("folder");
    Letter("folder/b.pdf");
    Letter("folder/A.PDF");
    dir.write("folder/notes.txt", "no pdf");
    dir.mkdir("folder/sub");
    Letter("folder/sub/deeper.pdf");
    const QString single = Letter("single.pdf", 2);
    const QString broken = testsupport::WriteGarbagePdf(dir.file("broken.pdf"), true);

    DialogDriver driver;
    doctest::ExpectErrorBox(driver, doctest::CannotOpen(broken));
    DropUrls(window.area(),
             {QUrl::fromLocalFile(single), QUrl::fromLocalFile(dir.file("missing.pdf")),
              QUrl::fromLocalFile(broken), QUrl::fromLocalFile(folder),
              QUrl("https://example.com/remote.pdf")});
    ASSERT_TRUE(WaitFor([] { return theApp.g_docs.size() == 3; }));
    EXPECT_TRUE(driver.allAnswered());
    EXPECT_EQ(Order(), "single,A,b");
    EXPECT_EQ(BoxOrder(window), "single,A,b");
    EXPECT_EQ(window.events, (std::vector<int>{EVENT_DOC_ADDED, EVENT_DOC_ADDED, EVENT_DOC_ADDED}));
}

TEST_F(InputAreaDragDropTest, OnlyLocalFilesAreAccepted)
{
    InputAreaWindow window(800, 400);
    bool accepted = true;
    DropUrls(window.area(), {QUrl("https://example.com/remote.pdf")}, &accepted);
    EXPECT_FALSE(accepted);
    DropUrls(window.area(), {QUrl::fromLocalFile(Letter("local.pdf"))}, &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(WaitFor([] { return theApp.g_docs.size() == 1; }));
}

} // namespace
