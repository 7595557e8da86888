// What the display boxes share: their image buttons and edits on the view,
// the page thumbnail with its placeholder, and the application-wide values.
#include "tests/app/areas/TestAreaView.h"
#include "tests/app/support/AppTestWindow.h"
#include "tests/support/PdfDamaged.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestOutput.h"

#include "app/areas/BoxImageButton.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/areas/PageDisplayBox.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "res/ResourceIds.h"
#include "res/ResourceImages.h"
#include "res/StringTable.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using areatest::TestAreaView;
using areatest::TestBox;
using testsupport::TempDir;

namespace {

// The face colour the buttons are given. The paint tests read it back from the button's margin,
// and from its centre when the image is null.
constexpr COLORREF kFace = RyRGB(192, 214, 242);

// Keeps the shared images as they were before the test.
class SavedBoxImages
{
public:
    // The copy is taken when the object is built, and every entry is written back when it is
    // destroyed. A test may therefore overwrite or clear any shared image without the change
    // reaching later tests.
    SavedBoxImages() : m_saved(g_boxImages) {}
    ~SavedBoxImages() { g_boxImages = m_saved; }

private:
    std::array<QImage, BOX_IMAGE_COUNT> m_saved;
};

// A solid square of one colour, so that a grab of a button can be checked by the colour of a
// single pixel.
QImage Square(int side, QColor color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// savedImages is a member, so its copy is taken when the fixture is built, before SetUp runs, and
// it restores the images when the fixture is destroyed.
class BoxControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(300, 200);
        view.show();
        // The view must be exposed before the tests grab widgets or click them. ASSERT_TRUE ends
        // SetUp here if that never happens.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The box the tests create their controls through. It records what it hears from the
        // controls in box->notes.
        box = view.AddBox(&doc, "A", 100, RyRGB(245, 245, 245));
    }

    TestAreaView view;
    CDoc doc;
    TestBox* box = nullptr;
    SavedBoxImages savedImages;
};

TEST_F(BoxControlsTest, AnImageButtonTakesItsImagesSizeOrTheGivenRectangle)
{
    g_boxImages[BOX_IMAGE_REMOVE] = Square(16, Qt::red);
    struct Case
    {
        const char* what;
        bool sizeToContent;
        RyRect rect;
        QRect expected;
    };
    // With sizeToContent the button is the image's 16 pixels plus kMargin on each side and keeps
    // only the rectangle's top-left corner, so (40, 30, 41, 31) becomes a square at (40, 30) of
    // this side. Without it the rectangle is used as given: (40, 30, 90, 50) is 50 wide and 20
    // high.
    const int side = 16 + 2 * BoxImageButton::kMargin;
    const Case cases[] = {
        {"sized to its image", true, RyRect(40, 30, 41, 31), QRect(40, 30, side, side)},
        {"the given rectangle", false, RyRect(40, 30, 90, 50), QRect(40, 30, 50, 20)},
    };
    for (const Case& c : cases) {
        QPointer<BoxImageButton> button;
        ASSERT_TRUE(box->CreateImageButton(button, &c.rect, BOX_IMAGE_REMOVE, kFace,
                                           IDS_REMOVE_FILE_TIP, c.sizeToContent))
            << c.what;
        ASSERT_TRUE(button);
        EXPECT_EQ(button->parentWidget(), view.viewport()) << c.what;
        EXPECT_EQ(button->geometry(), c.expected) << c.what;
        EXPECT_TRUE(button->isVisible()) << c.what;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << c.what;
        // The tip is the text of string IDS_REMOVE_FILE_TIP.
        EXPECT_EQ(button->toolTip(), "Remove the file from the merge") << c.what;
        // The control is released from the view before the next case creates another.
        view.UnregisterControl(button);
    }
}

TEST_F(BoxControlsTest, AnImageButtonPaintsItsFaceAndImageAndReportsClicks)
{
    g_boxImages[BOX_IMAGE_EXPAND] = Square(16, Qt::blue);
    QPointer<BoxImageButton> button;
    const RyRect rect(10, 10, 11, 11);
    // A tip id of 0 leaves the button without a tooltip, as checked next.
    ASSERT_TRUE(box->CreateImageButton(button, &rect, BOX_IMAGE_EXPAND, kFace, 0, true));
    EXPECT_TRUE(button->toolTip().isEmpty());

    const QImage shot = button->grab().toImage();
    shot.save(testsupport::TestOutputPath("image-button.png"));
    // Pixel (1, 1) lies in the margin around the image, so it shows the face. The centre lies in
    // the blue image.
    EXPECT_EQ(shot.pixelColor(1, 1), ColorFromRef(kFace));
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::blue));

    // The view stores an id on each control as a property. A click reaches the box as "clicked
    // <id>".
    const int id = button->property(CBaseAreaView::kControlIdProperty).toInt();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(box->notes, (std::vector<std::string>{"clicked " + std::to_string(id)}));
}

TEST_F(BoxControlsTest, TheThreeButtonsWithTheProgramsImages)
{
    // The program's own images, one button per image index. The loop uses i for faces as well, so
    // faces needs BOX_IMAGE_COUNT entries.
    LoadBoxImages(322, 324, 323);
    const COLORREF faces[] = {RyRGB(220, 220, 220), RyRGB(240, 240, 240), kFace};
    for (int i = 0; i < BOX_IMAGE_COUNT; ++i) {
        QPointer<BoxImageButton> button;
        const RyRect rect(10 + 30 * i, 10, 11 + 30 * i, 11);
        ASSERT_TRUE(box->CreateImageButton(button, &rect, i, faces[i], 0, true));
    }
    // Nothing is asserted; the grab is saved only to be looked at.
    view.viewport()->grab(QRect(0, 0, 100, 40)).save(testsupport::TestOutputPath("buttons.png"));
}

TEST_F(BoxControlsTest, AButtonWithoutItsImageStillWorks)
{
    // A null image stands for a picture that failed to load.
    g_boxImages[BOX_IMAGE_COLLAPSE] = QImage(); // the resource did not load
    QPointer<BoxImageButton> button;
    const RyRect rect(10, 10, 11, 11);
    ASSERT_TRUE(box->CreateImageButton(button, &rect, BOX_IMAGE_COLLAPSE, kFace, 0, true));
    // Even with a null image the button gets a non-empty size, its centre shows the face, and a
    // click is still reported once.
    EXPECT_FALSE(button->size().isEmpty());
    const QImage shot = button->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), ColorFromRef(kFace));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(box->notes.size(), 1u);
}

TEST_F(BoxControlsTest, ATextControlHoldsItsTextAndReportsChanges)
{
    QPointer<QLineEdit> edit;
    const RyRect rect(20, 40, 120, 60);
    ASSERT_TRUE(box->CreateTextControl(edit, &rect, "1-3, 5", 50));
    ASSERT_TRUE(edit);
    const int id = edit->property(CBaseAreaView::kControlIdProperty).toInt();
    EXPECT_EQ(edit->parentWidget(), view.viewport());
    // Rectangle (20, 40, 120, 60) gives a control 100 wide and 20 high at (20, 40).
    EXPECT_EQ(edit->geometry(), QRect(20, 40, 100, 20));
    EXPECT_EQ(edit->text(), "1-3, 5");
    EXPECT_EQ(edit->maxLength(), 50);
    // Setting the start text is a change the box hears of, as any other.
    EXPECT_EQ(box->notes, (std::vector<std::string>{"changed " + std::to_string(id)}));

    // Every later change is reported with the same id.
    edit->setText("7");
    EXPECT_EQ(box->notes.back(), "changed " + std::to_string(id));
}

TEST_F(BoxControlsTest, AStartTextLongerThanTheLimitStaysWholeAndDoesNotGrow)
{
    QPointer<QLineEdit> edit;
    const RyRect rect(20, 40, 120, 60);
    // The start text is 8 characters against a limit of 3.
    ASSERT_TRUE(box->CreateTextControl(edit, &rect, "1-10, 12", 3));
    EXPECT_EQ(edit->text(), "1-10, 12");
    // The cursor goes to the end, so the typed key would be appended.
    edit->setCursorPosition(edit->text().size());
    QTest::keyClicks(edit, "4");
    // The text stays whole, and the key typed at its end adds nothing.
    EXPECT_EQ(edit->text(), "1-10, 12");
}

TEST(DisplayBoxGlobalsTest, ValuesAtStartAndTheirLoaders)
{
    SavedBoxImages saved;
    // Ids with no pictures leave every image null, rather than keeping the images loaded before.
    LoadBoxImages(1, 2, 3); // no such pictures
    for (const QImage& image : g_boxImages)
        EXPECT_TRUE(image.isNull());

    // The start-up call: image i from resource 322 + i, 16 x 16 each.
    LoadBoxImages(322, 324, 323);
    for (unsigned i = 0; i < BOX_IMAGE_COUNT; ++i) {
        EXPECT_EQ(g_boxImages[i], LoadPngResource(322 + i)) << i;
        EXPECT_EQ(g_boxImages[i].size(), QSize(16, 16)) << i;
    }

    // g_placeholderText is shared, so the test puts back whatever it held before.
    const QString before = g_placeholderText;
    LoadPlaceholderText(IDS_LOADING);
    EXPECT_EQ(g_placeholderText, "Loading...");
    g_placeholderText = before;

    const int size = g_thumbnailSize;
    // Setting the current size keeps it. Setting 170 takes effect, and the original size is then
    // restored.
    SetThumbnailSize(size);
    EXPECT_EQ(g_thumbnailSize, size);
    SetThumbnailSize(170);
    EXPECT_EQ(g_thumbnailSize, 170);
    SetThumbnailSize(size);
}

// --- Page thumbnails -------------------------------------------------------------

// A thumbnail of one page of a document, counting how often it asks.
class TestPage : public PageDisplayBox
{
public:
    TestPage(CDoc* doc, int page) : PageDisplayBox(page), doc(doc) {}
    void ResetPosition() override {}
    // Each call is counted, and the document's bitmap for this page is returned. A page built
    // without a document always gets null, so it never renders.
    const QImage* GetBitmap(bool renderNow) override
    {
        ++asks;
        return doc ? doc->GetPageBitmap(m_pageNumber, renderNow) : nullptr;
    }

    CDoc* doc = nullptr;
    int asks = 0;
};

// The smallest rectangle holding every pixel darker than mid-grey.
RyRect DarkBounds(const QImage& image)
{
    // The rectangle starts inverted: left and top at the image's size, right and bottom at 0. If
    // no pixel is dark it stays empty, which is what IsRectEmpty checks. Right and bottom are
    // exclusive, hence x + 1 and y + 1.
    RyRect r(image.width(), image.height(), 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

QImage PaintPage(TestPage& page, QSize size, const RyRect& rect)
{
    // The image is filled white, so every dark pixel comes from DrawPageImage.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page.DrawPageImage(painter, rect);
    return image;
}

class PageThumbnailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedText = g_placeholderText;
        // The loading text becomes the placeholder, so the dark pixels the tests measure are that
        // text. TearDown restores the earlier text.
        LoadPlaceholderText(IDS_LOADING);
    }
    void TearDown() override { g_placeholderText = m_savedText; }

    TempDir dir;
    ScopedAppWindow app;

private:
    QString m_savedText;
};

TEST_F(PageThumbnailTest, APageNotRenderedShowsTheCentredPlaceholderAndAsksAtEveryPaint)
{
    TestPage page(nullptr, 1); // never renders, as a page whose rendering failed
    const RyRect rect(20, 20, 180, 80);
    const QImage first = PaintPage(page, QSize(200, 100), rect);
    // The bounds of the placeholder text as drawn.
    const RyRect text = DarkBounds(first);
    ASSERT_FALSE(text.IsRectEmpty());
    // The text lies wholly inside the rectangle.
    EXPECT_TRUE(rect.Intersected(text) == text);
    // The rectangle's centre is (100, 50). The text's centre may be off by 2 pixels across and 3
    // down.
    EXPECT_NEAR(text.Center().x(), rect.Center().x(), 2);
    EXPECT_NEAR(text.Center().y(), rect.Center().y(), 3);
    // 9 points at 96 dpi: 12 pixels; the text is a single line.
    EXPECT_LE(text.Height(), 14);
    EXPECT_GE(text.Width(), 40);

    // With no bitmap, every paint asks again: two paints make two asks, and m_bitmap stays null.
    PaintPage(page, QSize(200, 100), rect);
    EXPECT_EQ(page.asks, 2);
    EXPECT_EQ(page.m_bitmap, nullptr);
}

TEST_F(PageThumbnailTest, ANarrowThumbnailCutsThePlaceholderInsteadOfWrappingIt)
{
    TestPage page(nullptr, 1);
    // A cell only 20 pixels wide. The text is clipped to it rather than broken onto more lines.
    const RyRect rect(90, 40, 110, 60);
    const RyRect text = DarkBounds(PaintPage(page, QSize(200, 100), rect));
    ASSERT_FALSE(text.IsRectEmpty());
    EXPECT_TRUE(rect.Intersected(text) == text);
    EXPECT_LE(text.Height(), 14); // one line, not several
}

TEST_F(PageThumbnailTest, TheThumbnailReplacesThePlaceholderOnceThePageIsCached)
{
    const QString path =
        testsupport::WriteSizedPdf(dir.file("page.pdf"), {testsupport::PdfPageSpec{}});
    ASSERT_TRUE(theApp.AddDocument(path));
    CDoc* doc = theApp.g_docs.back();
    TestPage page(doc, 1);
    // A cell 77 wide and 100 high.
    const RyRect rect(10, 10, 10 + 77, 10 + 100); // the page's aspect ratio

    const QImage before = PaintPage(page, QSize(100, 120), rect);
    EXPECT_EQ(page.m_bitmap, nullptr);
    EXPECT_FALSE(DarkBounds(before).IsRectEmpty());
    // Pixel (12, 12) lies 2 pixels in from the cell's corner. Before the page is cached it stays
    // white, and only the placeholder is drawn.
    EXPECT_EQ(qGray(before.pixel(12, 12)), 255); // no page yet

    // Waits up to 15 seconds for the document to hold page 1's bitmap.
    QTRY_VERIFY_WITH_TIMEOUT(doc->GetPageBitmap(1, false) != nullptr, 15000);
    const QImage after = PaintPage(page, QSize(100, 120), rect);
    // Once the page is cached, the box keeps the same pointer the document holds.
    EXPECT_EQ(page.m_bitmap, doc->GetPageBitmap(1, false));
    // The page's black corner square lands in the thumbnail's corner, its
    // white middle in the middle.
    EXPECT_LT(qGray(after.pixel(12, 12)), 60);
    EXPECT_GT(qGray(after.pixel(rect.Center().x(), rect.Center().y())), 200);
    // Pixel (5, 5) lies outside the cell, so it is untouched.
    EXPECT_EQ(qGray(after.pixel(5, 5)), 255); // nothing outside the rectangle

    // With its bitmap held, the box stops asking on later paints.
    const int asks = page.asks;
    PaintPage(page, QSize(100, 120), rect);
    EXPECT_EQ(page.asks, asks); // it has its bitmap and stops asking
}

// A box showing a row of page thumbnails, to look at in a view.
class ThumbnailRowBox : public TestBox
{
public:
    ThumbnailRowBox(CBaseAreaView* view, CDoc* doc, int pages)
        : TestBox(view, doc, "row", 130, RyRGB(176, 196, 222))
    {
        // One thumbnail for each page from 1 to pages.
        for (int p = 1; p <= pages; ++p)
            thumbnails.push_back(std::make_unique<TestPage>(doc, p));
    }
    void Paint(QPainter& graphics, const RyRect* clipBox) override
    {
        TestBox::Paint(graphics, clipBox);
        int x = rect.left + 10;
        for (auto& page : thumbnails) {
            const double ratio = page->doc->GetPageRatio(page->m_pageNumber);
            // The cell's width is 100 times the page's ratio, so a ratio of 0.77 gives 77 pixels.
            // A ratio that is not positive falls back to a square cell 100 wide.
            const int w = ratio > 0 ? static_cast<int>(100 * ratio) : 100;
            // Each cell is 100 pixels high, starting 15 pixels below the box's top. The first cell
            // starts 10 pixels in, and cells are 10 pixels apart.
            const RyRect cell(x, rect.top + 15, x + w, rect.top + 115);
            // The cell is filled white first, so the placeholder and the page are drawn on white.
            graphics.fillRect(cell.ToQRect(), Qt::white);
            page->DrawPageImage(graphics, cell);
            x += w + 10;
        }
    }
    std::vector<std::unique_ptr<TestPage>> thumbnails;
};

TEST_F(PageThumbnailTest, AViewOfThumbnailsShowsPlaceholdersThenPages)
{
    std::vector<testsupport::PdfPageSpec> pages(3);
    // The second page is rotated 90 degrees, so its cell gets a different width from its ratio.
    pages[1].rotation = 90;
    const QString path = testsupport::WriteSizedPdf(dir.file("three.pdf"), pages);
    ASSERT_TRUE(theApp.AddDocument(path));
    CDoc* doc = theApp.g_docs.back();

    TestAreaView view;
    view.resize(400, 140);
    auto* row = new ThumbnailRowBox(&view, doc, 3);
    view.m_boxes.push_back(row);
    // The box is laid out before the view is shown and grabbed.
    view.Relayout();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The first grab, taken before the pages are cached, shows the placeholders. It is saved only
    // to be looked at.
    view.grab().save(testsupport::TestOutputPath("placeholders.png"));
    QTRY_VERIFY_WITH_TIMEOUT(doc->GetPageBitmap(1, false) && doc->GetPageBitmap(2, false) &&
                                 doc->GetPageBitmap(3, false),
                             15000);
    const QImage shot = view.grab().toImage();
    shot.save(testsupport::TestOutputPath("thumbnails.png"));
    for (auto& page : row->thumbnails)
        EXPECT_NE(page->m_bitmap, nullptr);
    // The first page's black corner square at the first cell's corner.
    EXPECT_LT(qGray(shot.pixel(12, 17)), 60);
}

} // namespace
