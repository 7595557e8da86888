/*
 * Tests the viewer wrapper beneath the instances: creating the library viewer on a host window,
 * loading a document through the password prompt, rendering pages into bitmaps and reading
 * media-box ratios. Each test builds a Wrapper, which creates its own host window under a main
 * window and makes the viewer on it. The fixture installs the real password dialog as the prompt
 * and removes it afterwards. Dialogs are answered through a DialogDriver. The rendering tests
 * compare the wrapper's bitmaps with the library's own output, read through
 * pdfConvertPageToBitmap2.
 */
#include "General/PDF/PDFViewWrapper.h"

#include "General/PDF/PasswordPrompt.h"
#include "General/UI/CStringDlg.h"
#include "General/UI/PasswordPromptDlg.h"
#include "platform/viewer/XpdfViewer.h"

#include "tests/support/DialogDriver.h"
#include "tests/support/PdfDamaged.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using testsupport::DialogDriver;
using testsupport::TempDir;

namespace {

// A wrapper on a host window of its own, whose viewer goes with it.
class Wrapper : public PDFViewWrapper
{
public:
    // The host gets control ID 130 under `parent` and is hidden. The viewer is made on it with an
    // empty rect, and `created` records whether that worked.
    explicit Wrapper(QObject* parent)
    {
        m_host.Create(parent, QRect(), 130, false);
        created = CreateViewer(QRect(0, 0, 0, 0), &m_host, false);
    }
    // The viewer is destroyed here, before m_host, which as a member is destroyed only after this
    // body runs.
    ~Wrapper() override { DestroyViewer(); }
    bool created = false;

private:
    CEngineWnd m_host;
};

class PDFViewWrapperTest : public ::testing::Test
{
protected:
    // Installing the real dialog makes LoadDocument and AskPassword show a CStringDlg that the
    // driver can answer. TearDown clears it so that no later test inherits it.
    void SetUp() override { SetPasswordPrompt(&ShowPasswordPromptDlg); }
    void TearDown() override { SetPasswordPrompt({}); }

    // R6 encryption with separate user and owner passwords, either of which opens the file.
    QString encrypted()
    {
        testsupport::PdfFixture f;
        f.letter = 'E';
        f.encryption = testsupport::PdfEncryption::R6;
        f.userPassword = "user";
        f.ownerPassword = "owner";
        return testsupport::WritePdf(m_dir.file("locked.pdf"), f);
    }
    QString plain() { return testsupport::WritePdf(m_dir.file("plain.pdf"), PlainFixture()); }
    static testsupport::PdfFixture PlainFixture() { return testsupport::PdfFixture(); }

    QWidget m_mainWnd;
    TempDir m_dir;
};

} // namespace

TEST_F(PDFViewWrapperTest, CreatesTheViewerOnChildOneOfItsHost)
{
    Wrapper wrapper(&m_mainWnd);
    ASSERT_TRUE(wrapper.created);
    EXPECT_NE(wrapper.GetViewer(), nullptr);
    // The viewer's window gets control ID 1 on its host and starts hidden.
    EXPECT_EQ(wrapper.GetViewerWnd().GetDlgCtrlID(), 1);
    EXPECT_FALSE(wrapper.GetViewerWnd().IsVisible());
}

TEST(CEngineWnd, AWindowMadeOnAnotherOutlivesItAsNoWindow)
{
    QObject mainWnd;
    auto host = std::make_unique<CEngineWnd>();
    CEngineWnd child;
    // A child cannot be created on a host that is not yet a window.
    EXPECT_FALSE(child.Create(host.get(), QRect(), 1, true)); // host is no window yet
    ASSERT_TRUE(host->Create(&mainWnd, QRect(), 130, false));
    ASSERT_TRUE(child.Create(host.get(), QRect(1, 2, 3, 4), 1, true));
    EXPECT_FALSE(child.Create(host.get(), QRect(), 1, true)); // once only
    EXPECT_TRUE(child.IsVisible());
    EXPECT_EQ(child.GetParentWnd(), host.get());
    EXPECT_NE(child.GetSafeHwnd(), nullptr);
    // Deleting the parent leaves the child object in place but no longer a window, and its handle
    // reads null.
    host.reset();
    EXPECT_FALSE(child.IsWindow());
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
}

TEST_F(PDFViewWrapperTest, CreationFailsOnAHostThatIsNoWindow)
{
    CEngineWnd host; // never created
    PDFViewWrapper wrapper;
    // Both a host that was never created and no host at all fail, and leave no viewer.
    EXPECT_FALSE(wrapper.CreateViewer(QRect(), &host, false));
    EXPECT_FALSE(wrapper.CreateViewer(QRect(), nullptr, false));
    EXPECT_EQ(wrapper.GetViewer(), nullptr);
}

// The roads of LoadDocument for a file with and without a password.
struct LoadCase
{
    const char* name;
    bool locked;
    std::optional<QString> given; // password handed to LoadDocument
    // When true, LoadDocument must fail on a locked file instead of prompting.
    bool noPrompt;
    // How the driver answers the prompt: not at all, by typing and pressing OK, or by typing and
    // then rejecting.
    enum Prompt
    {
        None,
        Type,
        Cancel
    } prompt;
    QString typed; // into the prompt
    bool loaded;
    // What GetPassword returns afterwards, which is set even when the password was wrong.
    QString passwordAfter;
};

// Names each case in gtest output by its name alone.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class PDFViewWrapperLoad : public PDFViewWrapperTest, public ::testing::WithParamInterface<LoadCase>
{};

TEST_P(PDFViewWrapperLoad, AsksAtMostOnce)
{
    const LoadCase& c = GetParam();
    // Locked cases use the R6 file, and the others the plain one.
    const QString path = c.locked ? encrypted() : plain();
    Wrapper wrapper(&m_mainWnd);
    ASSERT_TRUE(wrapper.created);

    DialogDriver driver; // a prompt nobody expects fails the test
    QString title;
    if (c.prompt != LoadCase::None) {
        driver.expect<CStringDlg>([&](CStringDlg* d) {
            title = d->windowTitle();
            EXPECT_EQ(d->parentWidget(), &m_mainWnd);
            QTest::keyClicks(d->GetDlgItem(CStringDlg::IDC_PASSWORD), c.typed);
            // Cancel also types first, so the typed text must not be taken as the password once
            // the dialog is rejected.
            if (c.prompt == LoadCase::Type)
                QTest::mouseClick(d->GetDlgItem(CStringDlg::IDOK), Qt::LeftButton);
            else
                d->reject();
        });
    }
    // A given password is passed by pointer, and null when the case has none.
    const bool loaded =
        wrapper.LoadDocument(path, c.given ? &*c.given : nullptr, 205, &m_mainWnd, c.noPrompt);
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_TRUE(driver.allAnswered());
    if (c.prompt != LoadCase::None) {
        EXPECT_EQ(title, "Enter Password for locked.pdf");
    }
    EXPECT_EQ(wrapper.GetPassword(), c.passwordAfter);
    // A loaded fixture has one page, and a failed load leaves the viewer reporting 0.
    EXPECT_EQ(pdfGetNumPages(wrapper.GetViewer()), c.loaded ? 1 : 0);
}

// UserPasswordTyped types " user " and ends with "user", so the typed text is trimmed.
// WrongPasswordNoSecondPrompt gets one prompt, fails and keeps "wrong". A given password skips the
// prompt whether it is right or not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PDFViewWrapperLoad,
    ::testing::Values(
        LoadCase{"PlainFileNoPrompt", false, std::nullopt, false, LoadCase::None, "", true, ""},
        LoadCase{"LockedWithNoPromptFails", true, std::nullopt, true, LoadCase::None, "", false,
                 ""},
        LoadCase{"UserPasswordTyped", true, std::nullopt, false, LoadCase::Type, " user ", true,
                 "user"},
        LoadCase{"OwnerPasswordTyped", true, std::nullopt, false, LoadCase::Type, "owner", true,
                 "owner"},
        LoadCase{"Cancelled", true, std::nullopt, false, LoadCase::Cancel, "user", false, ""},
        LoadCase{"WrongPasswordNoSecondPrompt", true, std::nullopt, false, LoadCase::Type, "wrong",
                 false, "wrong"},
        LoadCase{"GivenPassword", true, QString("user"), false, LoadCase::None, "", true, "user"},
        LoadCase{"GivenWrongPassword", true, QString("nope"), false, LoadCase::None, "", false,
                 "nope"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PDFViewWrapperTest, WithoutAnInstalledPromptALockedFileFails)
{
    // Prompting is allowed, but with no installed prompt nothing can supply a password, so the
    // locked file fails.
    SetPasswordPrompt({});
    Wrapper wrapper(&m_mainWnd);
    EXPECT_FALSE(wrapper.LoadDocument(encrypted(), nullptr, 205, &m_mainWnd, false));
}

TEST_F(PDFViewWrapperTest, AskPasswordFormatsItsPrompt)
{
    // The prompt id picks the title: 205 and 212 each have their own text, and 0 leaves the
    // dialog's default title.
    const struct
    {
        int promptId;
        QString title;
    } cases[] = {
        {205, "Enter Password for x.pdf"},
        {212, "Enter password for copying permission of file x.pdf"},
        {0, "Dialog"},
    };
    for (const auto& c : cases) {
        Wrapper wrapper(&m_mainWnd);
        DialogDriver driver;
        driver.expect<CStringDlg>([&](CStringDlg* d) {
            EXPECT_EQ(d->windowTitle(), c.title);
            EXPECT_EQ(d->parentWidget(), &m_mainWnd);
            QTest::keyClicks(d->GetDlgItem(CStringDlg::IDC_PASSWORD), "pw");
            QTest::mouseClick(d->GetDlgItem(CStringDlg::IDOK), Qt::LeftButton);
        });
        // Without a parent the prompt sits over the viewer's window, whose
        // nearest widget is the main window.
        EXPECT_TRUE(wrapper.AskPassword(nullptr, c.promptId, "x.pdf"));
        EXPECT_EQ(wrapper.GetPassword(), "pw");
        EXPECT_TRUE(driver.allAnswered());
    }
}

namespace {

// The colour at a corner of the bitmap, a few pixels in.
enum class Corner
{
    TopLeft,
    TopRight,
    BottomRight,
    BottomLeft
};

// Samples 3 pixels in from each edge and masks off alpha, so only the RGB value is compared.
QRgb at(const QImage& image, Corner corner)
{
    const int in = 3;
    const int r = image.width() - 1 - in;
    const int b = image.height() - 1 - in;
    switch (corner) {
    case Corner::TopLeft:
        return image.pixel(in, in) & 0xFFFFFF;
    case Corner::TopRight:
        return image.pixel(r, in) & 0xFFFFFF;
    case Corner::BottomRight:
        return image.pixel(r, b) & 0xFFFFFF;
    case Corner::BottomLeft:
        return image.pixel(in, b) & 0xFFFFFF;
    }
    return 0;
}

bool isBlack(QRgb c)
{
    // Any pixel with every channel under 60 counts as black.
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}

} // namespace

// The bitmap is turned clockwise by the asked rotation; the page's black
// marker starts at its top-left corner.
TEST_F(PDFViewWrapperTest, RenderTurnsTheBitmapClockwise)
{
    const QString path = testsupport::WriteSizedPdf(m_dir.file("sized.pdf"), {{612, 792}});
    const struct
    {
        int rotation;
        int width;
        int height;
        Corner black;
    } cases[] = {
        {0, 255, 330, Corner::TopLeft},       {90, 330, 255, Corner::TopRight},
        {180, 255, 330, Corner::BottomRight}, {270, 330, 255, Corner::BottomLeft},
        {-90, 330, 255, Corner::BottomLeft},
    };
    Wrapper wrapper(&m_mainWnd);
    ASSERT_TRUE(wrapper.LoadDocument(path, nullptr, 205, &m_mainWnd, true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        std::unique_ptr<QImage> bitmap;
        ASSERT_TRUE(wrapper.RenderPage(1, bitmap, PAGE_RENDER_DPI, c.rotation, false));
        ASSERT_TRUE(bitmap);
        EXPECT_NEAR(bitmap->width(), c.width, 1);
        EXPECT_NEAR(bitmap->height(), c.height, 1);
        EXPECT_TRUE(isBlack(at(*bitmap, c.black)));
        int blackCorners = 0;
        for (Corner corner :
             {Corner::TopLeft, Corner::TopRight, Corner::BottomRight, Corner::BottomLeft})
            blackCorners += isBlack(at(*bitmap, corner)) ? 1 : 0;
        // Exactly one black corner means the marker was moved to a single corner, not repeated.
        EXPECT_EQ(blackCorners, 1);
    }
}

// A bitmap may keep the library's pixels; it must stay sound after its
// viewer is gone, in a copy after the original is deleted, and when written.
TEST_F(PDFViewWrapperTest, BitmapsOutliveTheirViewer)
{
    const QString path = testsupport::WriteSizedPdf(m_dir.file("sized.pdf"), {{612, 792}});
    for (const int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        std::unique_ptr<QImage> bitmap;
        {
            Wrapper wrapper(&m_mainWnd);
            ASSERT_TRUE(wrapper.LoadDocument(path, nullptr, 205, &m_mainWnd, true));
            ASSERT_TRUE(wrapper.RenderPage(1, bitmap, PAGE_RENDER_DPI, rotation, false));
        }
        ASSERT_TRUE(bitmap);
        const QImage copy = *bitmap;
        // Deleting the original leaves the implicitly shared copy as the only holder of the
        // pixels.
        bitmap.reset();
        EXPECT_TRUE(isBlack(at(copy, rotation == 0 ? Corner::TopLeft : Corner::TopRight)));
        QImage written = copy;
        // Writing detaches `written` from `copy`, so `copy` keeps its first pixel.
        written.setPixel(0, 0, qRgb(1, 2, 3));
        EXPECT_EQ(written.pixel(0, 0) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFFu);
        EXPECT_NE(copy.pixel(0, 0), written.pixel(0, 0)) << "a write leaves the shared copy";
    }
}

namespace {

// The library's rendering of `page`, copied out of its pixels.
QImage LibraryRendering(PDFViewer viewer, int page)
{
    XpdfBitmapHeader header{};
    header.biSize = sizeof header;
    void* pixels = nullptr;
    // Asks the library for a 24-bit rendering. Its rows are padded to a multiple of 4 bytes, for
    // example 255 pixels × 3 = 765 rounded up to 768. The height is negated to give QImage a
    // positive height, and copy() takes the pixels out before pdfFreeMemory releases them.
    if (pdfConvertPageToBitmap2(viewer, page, PAGE_RENDER_DPI, 3, &header, &pixels) != PDF_OK)
        return QImage();
    EXPECT_EQ(header.biBitCount, 24);
    const QImage picture = QImage(static_cast<const uchar*>(pixels), header.biWidth,
                                  -header.biHeight, (header.biWidth * 3 + 3) / 4 * 4,
                                  QImage::Format_BGR888)
                               .copy();
    pdfFreeMemory(pixels);
    return picture;
}

} // namespace

// The kept bitmap is a copy of the library's rendering, pixel for pixel, at
// 3 bytes a pixel without row padding, and its own: the next rendering, which
// the library draws in the same memory, leaves it as it was.
TEST_F(PDFViewWrapperTest, TheBitmapIsACompactCopyOfTheRenderingOfItsOwn)
{
    testsupport::PdfFixture f;
    f.letter = 'K';
    f.pages = 2;
    const QString path = testsupport::WritePdf(m_dir.file("two.pdf"), f);
    Wrapper wrapper(&m_mainWnd);
    ASSERT_TRUE(wrapper.LoadDocument(path, nullptr, 205, &m_mainWnd, true));
    const QImage expected[] = {LibraryRendering(wrapper.GetViewer(), 1),
                               LibraryRendering(wrapper.GetViewer(), 2)};
    ASSERT_FALSE(expected[0].isNull());
    ASSERT_NE(expected[0], expected[1]) << "the pages must differ for this test";

    for (const int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        // The expected bitmaps are the library renderings turned by the same angle.
        const QTransform turn = QTransform().rotate(rotation);
        std::unique_ptr<QImage> first;
        std::unique_ptr<QImage> second;
        ASSERT_TRUE(wrapper.RenderPage(1, first, PAGE_RENDER_DPI, rotation, false));
        ASSERT_TRUE(wrapper.RenderPage(2, second, PAGE_RENDER_DPI, rotation, false));
        for (const QImage* bitmap : {first.get(), second.get()}) {
            EXPECT_EQ(bitmap->format(), QImage::Format_BGR888);
            // No padding: a 255-pixel row takes 765 bytes, not the library's 768.
            EXPECT_EQ(bitmap->bytesPerLine(), bitmap->width() * 3);
        }
        // The second page is checked first. The first page is checked after the second rendering
        // to show that rendering page 2 did not change it.
        EXPECT_EQ(*second, expected[1].transformed(turn));
        EXPECT_EQ(*first, expected[0].transformed(turn)) << "drawn over by the next rendering";
    }
}

TEST_F(PDFViewWrapperTest, RenderFailsCleanly)
{
    const QString path = testsupport::WriteMissingPagePdf(m_dir.file("missing.pdf"));
    Wrapper wrapper(&m_mainWnd);
    ASSERT_TRUE(wrapper.LoadDocument(path, nullptr, 205, &m_mainWnd, true));
    const struct
    {
        const char* name;
        int page;
        int rotation;
    } cases[] = {
        {"turn that is no multiple of 90", 1, 45},
        {"turn below zero", 1, -450},
        {"page the tree lacks", 3, 0},
        {"page 0", 0, 0},
        {"page after the last", 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bitmap starts non-null, so the test sees that a failure resets it to null.
        auto bitmap = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
        EXPECT_FALSE(wrapper.RenderPage(c.page, bitmap, PAGE_RENDER_DPI, c.rotation, false));
        EXPECT_FALSE(bitmap);
    }
}

TEST_F(PDFViewWrapperTest, MediaBoxRatio)
{
    const QString path = testsupport::WriteSizedPdf(
        m_dir.file("boxes.pdf"), {{612, 792}, {792, 612, 90}, {300, 300, 0, 100, 50}});
    Wrapper wrapper(&m_mainWnd);
    ASSERT_TRUE(wrapper.LoadDocument(path, nullptr, 205, &m_mainWnd, true));
    // The media-box ratio is the box's width over its height.
    EXPECT_DOUBLE_EQ(wrapper.GetMediaBoxRatio(1), 612.0 / 792.0);
    // The page's own rotation does not count here.
    EXPECT_DOUBLE_EQ(wrapper.GetMediaBoxRatio(2), 792.0 / 612.0);
    // A 300 by 300 box gives 1 whatever its further values are.
    EXPECT_DOUBLE_EQ(wrapper.GetMediaBoxRatio(3), 1.0);
    // No box at all (a page outside the document): equal y values.
    EXPECT_DOUBLE_EQ(wrapper.GetMediaBoxRatio(9), 1.0);
}

TEST_F(PDFViewWrapperTest, DamagedFilesFailToLoad)
{
    // A file that does not exist, an empty one, garbage with and without a header, and a truncated
    // file.
    const QString cases[] = {
        m_dir.file("missing.pdf"),
        m_dir.write("empty.pdf", {}),
        testsupport::WriteGarbagePdf(m_dir.file("garbage.pdf"), false),
        testsupport::WriteGarbagePdf(m_dir.file("garbage-header.pdf"), true),
        testsupport::WriteTruncatedPdf(m_dir.file("cut.pdf"), 40),
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        Wrapper wrapper(&m_mainWnd);
        DialogDriver driver; // no prompt for a damaged file
        EXPECT_FALSE(wrapper.LoadDocument(path, nullptr, 205, &m_mainWnd, false));
        // A failed load leaves no password stored.
        EXPECT_TRUE(wrapper.GetPassword().isEmpty());
    }
}
