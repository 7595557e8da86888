/*
 * Tests a single PDF instance: opening it over a hidden host window, reading page shapes, and
 * rendering pages into a per-instance cache whose pixels come from a store shared by all
 * instances. GetPageBitmap(page, true) renders on the calling thread. With false it only returns
 * what is cached, and otherwise queues the page for the worker, whose reports reach the fixture's
 * page callback. Encrypted and damaged files check how opening and rendering prompt or fail. The
 * last test follows the shared store's accounting across instances that are opened and released.
 */
#include "General/PDF/PDFInstance.h"

#include "General/PDF/CHiddenWnd.h"
#include "General/PDF/PDFInstanceManager.h"
#include "General/PDF/PageBitmapStore.h"
#include "General/UI/CStringDlg.h"
#include "platform/viewer/XpdfViewer.h"

#include "tests/General/PDF/EngineTestSupport.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PdfDamaged.h"
#include "tests/support/PdfFixtures.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>

using namespace enginetest;
using testsupport::DialogDriver;

namespace {

class PDFInstanceTest : public EngineTest
{};

} // namespace

TEST_F(PDFInstanceTest, OpenMakesAHiddenHostAndSizesTheCaches)
{
    // The instance is opened through the fixture, so its host's parent is m_mainWnd and the host
    // sits in one of the manager's slots with control ID 130 plus that slot.
    TrackedInstance* inst = OpenShared(testsupport::WritePdf(m_dir.file("a.pdf"), Marked('A', 3)));
    ASSERT_TRUE(inst);
    CHiddenWnd* host = inst->GetHostWnd();
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->IsWindow());
    EXPECT_FALSE(host->IsVisible());
    EXPECT_EQ(host->GetParentWnd(), &m_mainWnd);
    EXPECT_EQ(host->GetDlgCtrlID(), 130 + host->GetSlot());
    EXPECT_EQ(manager().GetHostWindow(host->GetSlot()), host);
    // The viewer's own window is a child of the host, not of the main window.
    EXPECT_EQ(inst->GetViewerWnd().GetParentWnd(), host);
    EXPECT_EQ(pdfGetNumPages(inst->GetViewer()), 3);
    EXPECT_EQ(inst->GetRefCount(), 1);
    // Every page of the document has an entry; none past it.
    EXPECT_TRUE(inst->GetPageBitmap(3, true));
    // Pages are numbered from 1, so with 3 pages, pages 0 and 4 give null even with immediate
    // rendering.
    EXPECT_FALSE(inst->GetPageBitmap(4, true));
    EXPECT_FALSE(inst->GetPageBitmap(0, true));
}

TEST_F(PDFInstanceTest, OpenAsksForThePasswordOverTheMainWindow)
{
    // R4 AES encryption with a user password makes Open prompt. The driver types the user
    // password, and the instance keeps it.
    testsupport::PdfFixture f = Marked('E', 2);
    f.encryption = testsupport::PdfEncryption::R4Aes;
    f.userPassword = "secret";
    f.ownerPassword = "owner";
    const QString path = testsupport::WritePdf(m_dir.file("locked.pdf"), f);
    DialogDriver driver;
    driver.expect<CStringDlg>([&](CStringDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Enter Password for locked.pdf");
        EXPECT_EQ(d->parentWidget(), &m_mainWnd);
        QTest::keyClicks(d->GetDlgItem(CStringDlg::IDC_PASSWORD), "secret");
        QTest::mouseClick(d->GetDlgItem(CStringDlg::IDOK), Qt::LeftButton);
    });
    TrackedInstance* inst = OpenShared(path);
    ASSERT_TRUE(inst);
    EXPECT_EQ(inst->GetPassword(), "secret");
    EXPECT_EQ(pdfGetNumPages(inst->GetViewer()), 2);
}

TEST_F(PDFInstanceTest, OpenFailsWithoutAMainWindowAndFreesItsHostWithTheInstance)
{
    // With no main window, the host cannot become a window and Open fails. The instance is made by
    // hand, not through OpenShared, so that it can be inspected after the failure.
    manager().SetMainWnd(nullptr);
    auto* inst = new TrackedInstance;
    EXPECT_FALSE(inst->Open(testsupport::WritePdf(m_dir.file("a.pdf"), {}), 205));
    CHiddenWnd* host = inst->GetHostWnd();
    ASSERT_TRUE(host); // kept with the instance, as a host that is no window
    EXPECT_FALSE(host->IsWindow());
    const int slot = host->GetSlot();
    EXPECT_EQ(manager().GetHostWindow(slot), host);
    // It is deleting the instance that returns the slot; the failed Open alone does not.
    delete inst;
    EXPECT_EQ(manager().GetHostWindow(slot), nullptr);
}

// The main window may go first (its end takes the hidden hosts along): the
// instance keeps rendering through its viewer and its end touches no host.
TEST_F(PDFInstanceTest, AnInstanceOutlivesTheMainWindowOfItsHost)
{
    // The main window is owned by this test so that it can be deleted while the instance lives.
    auto mainWnd = std::make_unique<QWidget>();
    manager().SetMainWnd(mainWnd.get());
    TrackedInstance* inst = OpenShared(testsupport::WritePdf(m_dir.file("a.pdf"), Marked('A', 2)));
    ASSERT_TRUE(inst);
    const int slot = inst->GetHostWnd()->GetSlot();
    mainWnd.reset();
    // The instance learns that its host has ended: its host pointer is null and the slot is free.
    EXPECT_EQ(inst->GetHostWnd(), nullptr);
    EXPECT_EQ(manager().GetHostWindow(slot), nullptr);
    EXPECT_FALSE(inst->GetViewerWnd().IsWindow());
    // Immediate rendering still works through the viewer even though the viewer's window is gone.
    EXPECT_TRUE(inst->GetPageBitmap(2, true));
    bool destroyed = false;
    inst->onDestroyed = [&] { destroyed = true; };
    Release(inst);
    EXPECT_TRUE(destroyed);
}

// Ratios as displayed: a quarter turn swaps the sides.
TEST_F(PDFInstanceTest, RatioAtEachRotation)
{
    // Five pages of 612 by 792 points. The first four are turned 0, 90, 180 and 270. The fifth
    // adds two further values and still expects the upright ratio.
    TrackedInstance* inst = OpenShared(testsupport::WriteSizedPdf(
        m_dir.file("turned.pdf"),
        {{612, 792, 0}, {612, 792, 90}, {612, 792, 180}, {612, 792, 270}, {612, 792, 0, 100, 50}}));
    ASSERT_TRUE(inst);
    const double upright = 612.0 / 792.0;
    // Width over height as displayed: 612 / 792 ≈ 0.773 upright, and its inverse ≈ 1.294 at 90 and
    // 270.
    const double expected[] = {upright, 1 / upright, upright, 1 / upright, upright};
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        EXPECT_DOUBLE_EQ(inst->GetPageRatio(page), expected[page - 1]);
        EXPECT_DOUBLE_EQ(inst->GetPageRatio(page), expected[page - 1]); // from the cache
    }
}

TEST_F(PDFInstanceTest, RatioOfAnInheritedTurnedBox)
{
    TrackedInstance* inst = OpenShared(testsupport::WriteInheritedBoxPdf(m_dir.file("i.pdf")));
    ASSERT_TRUE(inst);
    // The page takes its box and turn from the page tree; 400 / 300 is its displayed shape.
    EXPECT_DOUBLE_EQ(inst->GetPageRatio(1), 400.0 / 300.0);
}

// The ratio and the bitmap describe the same box, the crop box, so that a
// thumbnail's cell has its picture's shape.
TEST_F(PDFInstanceTest, RatioIsThatOfTheBitmapWhenTheCropBoxIsNarrower)
{
    TrackedInstance* inst = OpenShared(testsupport::WriteSizedPdf(
        m_dir.file("cropped.pdf"), {{600, 800, 0, 0, 0, {100, 0, 400, 800}},
                                    {600, 800, 90, 0, 0, {100, 0, 400, 800}},
                                    {600, 800, 0, 0, 0, {0, 0, 600, 300}}}));
    ASSERT_TRUE(inst);
    // The media box is 600 by 800 each time, so 0.75 would mean the crop box was ignored. The
    // crops give 300 / 800 = 0.375, the same turned = 2.667, and 600 / 300 = 2.
    const double expected[] = {300.0 / 800.0, 800.0 / 300.0, 600.0 / 300.0};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const double ratio = inst->GetPageRatio(page);
        EXPECT_DOUBLE_EQ(ratio, expected[page - 1]);
        const QImage* bitmap = inst->GetPageBitmap(page, true);
        ASSERT_TRUE(bitmap);
        // Pixel sizes are rounded, so the bitmap's shape may differ from the ratio by up to 2
        // percent.
        EXPECT_NEAR(double(bitmap->width()) / bitmap->height(), ratio, 0.02 * ratio);
    }
    // With a crop added to the inherited box, the ratio becomes 400 / 200 = 2.
    EXPECT_DOUBLE_EQ(
        OpenShared(testsupport::WriteInheritedBoxPdf(m_dir.file("ic.pdf"), true))->GetPageRatio(1),
        400.0 / 200.0);
}

TEST_F(PDFInstanceTest, RenderNowStoresTheBitmapOnce)
{
    TrackedInstance* inst = OpenShared(testsupport::WritePdf(m_dir.file("a.pdf"), Marked('A', 2)));
    ASSERT_TRUE(inst);
    const QImage* first = inst->GetPageBitmap(2, true);
    ASSERT_TRUE(first);
    // The expected width is (200 + 2) × 30 / 72 ≈ 84.2 pixels, with one pixel allowed for
    // rounding.
    EXPECT_NEAR(first->width(), (200 + 2) * 30.0 / 72, 1);
    // A repeated immediate call and a cache-only call both return the same QImage pointer, so the
    // page is stored only once.
    EXPECT_EQ(inst->GetPageBitmap(2, true), first);
    EXPECT_EQ(inst->GetPageBitmap(2, false), first);
}

// Two renderings of one page at the same time: whichever finishes first is
// kept, and both callers get it.
TEST_F(PDFInstanceTest, ConcurrentRenderingsKeepTheFirstBitmap)
{
    TrackedInstance* inst = OpenShared(testsupport::WritePdf(m_dir.file("a.pdf"), Marked('A', 8)));
    ASSERT_TRUE(inst);
    for (int page = 1; page <= 8; ++page) {
        const QImage* other = nullptr;
        // Both threads ask for the same uncached page at once. Equal pointers show that the later
        // finisher returned the stored bitmap and not its own.
        std::thread worker([&] { other = inst->GetPageBitmap(page, true); });
        const QImage* mine = inst->GetPageBitmap(page, true);
        worker.join();
        ASSERT_TRUE(mine);
        EXPECT_EQ(mine, other);
    }
}

// A page that cannot be rendered is reported once and then left alone by
// painting; an immediate rendering still tries it.
TEST_F(PDFInstanceTest, AFailedPageIsReportedAndNotQueuedAgain)
{
    // The sentinel, a default fixture, gives Drain a page to queue behind any stray requests for
    // the failed page.
    TrackedInstance* inst = OpenShared(testsupport::WriteMissingPagePdf(m_dir.file("m.pdf")));
    TrackedInstance* sentinel = OpenShared(testsupport::WritePdf(m_dir.file("s.pdf"), {}));
    ASSERT_TRUE(inst && sentinel);

    // The missing page is queued, run, fails and is reported. The cache-only calls after the
    // report must not queue it again.
    EXPECT_FALSE(inst->GetPageBitmap(3, false));
    ASSERT_TRUE(m_reports.WaitFor(inst, 3));
    EXPECT_FALSE(inst->GetPageBitmap(3, false)); // a repaint after the report
    EXPECT_FALSE(inst->GetPageBitmap(3, false));
    // Draining the sentinel shows that the worker has caught up, so a count of exactly 1 means the
    // repeats were never queued.
    ASSERT_TRUE(Drain(sentinel, 1));
    EXPECT_EQ(m_reports.CountOf(inst, 3), 1u);

    // An immediate rendering tries the page again and still gets null.
    EXPECT_FALSE(inst->GetPageBitmap(3, true));
    // The good pages of the same file are unaffected.
    EXPECT_FALSE(inst->GetPageBitmap(2, false));
    ASSERT_TRUE(m_reports.WaitFor(inst, 2));
    EXPECT_TRUE(inst->GetPageBitmap(2, false));
}

TEST_F(PDFInstanceTest, DamagedFilesFailToOpenOrFailOnlyTheirBrokenPages)
{
    // Each case gives the file, whether it opens, the page count the viewer reads, and which of
    // those pages render.
    const struct
    {
        const char* name;
        QString path;
        bool opens;
        int pages;
        std::vector<int> renders; // pages that render
    } cases[] = {
        {"garbage", testsupport::WriteGarbagePdf(m_dir.file("g.pdf"), false), false, 0, {}},
        {"garbage after a header",
         testsupport::WriteGarbagePdf(m_dir.file("gh.pdf"), true),
         false,
         0,
         {}},
        {"header only", testsupport::WriteTruncatedPdf(m_dir.file("t9.pdf"), 9), false, 0, {}},
        {"empty file", m_dir.write("e.pdf", {}), false, 0, {}},
        {"empty page tree", testsupport::WriteEmptyPageTreePdf(m_dir.file("et.pdf")), true, 0, {}},
        {"tree that contains itself",
         testsupport::WriteCyclicPageTreePdf(m_dir.file("c.pdf")),
         true,
         2,
         {1}},
        {"tree that lacks a page",
         testsupport::WriteMissingPagePdf(m_dir.file("mp.pdf")),
         true,
         3,
         {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver driver; // no prompt
        TrackedInstance* inst = OpenShared(c.path);
        // A damaged file must fail or open without any password prompt, since the driver expects
        // none.
        ASSERT_EQ(inst != nullptr, c.opens);
        if (!inst)
            continue;
        // The tree that contains itself still yields 2 pages, of which only page 1 renders. The
        // tree that lacks a page renders pages 1 and 2 of 3.
        EXPECT_EQ(pdfGetNumPages(inst->GetViewer()), c.pages);
        for (int page = 1; page <= c.pages; ++page) {
            const bool renders = std::count(c.renders.begin(), c.renders.end(), page) > 0;
            EXPECT_EQ(inst->GetPageBitmap(page, true) != nullptr, renders) << "page " << page;
            // Even a page that fails to render gets a positive ratio.
            EXPECT_GT(inst->GetPageRatio(page), 0.0);
        }
        // Each case releases its instance so that the next case starts without it.
        Release(inst);
    }
}

// The caches of all instances cut their bitmaps from shared blocks. Pages of
// two documents rendered by turns share a block; when one document goes, the
// other's bitmaps stay as they were, through later renderings too, and the
// block goes back only with the last of them.
TEST_F(PDFInstanceTest, ABlockSharedByTwoDocumentsOutlivesTheFirstToClose)
{
    // Usage is compared with a snapshot because the store is shared by every instance in the
    // process.
    const PageBitmapStore::Usage before = GetPageBitmapStore().GetUsage();
    TrackedInstance* a = OpenShared(testsupport::WritePdf(m_dir.file("a.pdf"), Marked('A', 4)));
    TrackedInstance* b = OpenShared(testsupport::WritePdf(m_dir.file("b.pdf"), Marked('B', 4)));
    ASSERT_TRUE(a && b);
    // Maps a pixel address to the index of the kBlockBytes-sized block it falls in, so two bitmaps
    // in one block give equal values.
    const auto blockOf = [](const QImage* bitmap) {
        return reinterpret_cast<std::uintptr_t>(bitmap->constBits()) /
               PageBitmapStore::kBlockBytes;
    };
    std::vector<const QImage*> kept;
    std::vector<QImage> expected; // deep copies
    // Pages of a and b are rendered by turns, so their bitmaps are cut one after another. b's
    // three bitmaps are kept along with deep copies of them.
    for (int page = 1; page <= 3; ++page) {
        ASSERT_TRUE(a->GetPageBitmap(page, true));
        const QImage* bitmap = b->GetPageBitmap(page, true);
        ASSERT_TRUE(bitmap);
        kept.push_back(bitmap);
        expected.push_back(bitmap->copy());
    }
    ASSERT_EQ(blockOf(a->GetPageBitmap(1, false)), blockOf(kept.front()))
        << "pages of both documents in one block";
    // Six new bitmaps, three for each document.
    EXPECT_EQ(GetPageBitmapStore().GetUsage().bitmaps, before.bitmaps + 6);

    bool destroyed = false;
    a->onDestroyed = [&] { destroyed = true; };
    Release(a);
    ASSERT_TRUE(destroyed);
    // Releasing a gives back its three bitmaps, while b's three are still counted.
    EXPECT_EQ(GetPageBitmapStore().GetUsage().bitmaps, before.bitmaps + 3);
    // New bitmaps are cut after the freed room, not into it, and the old
    // ones still show their pages.
    TrackedInstance* c = OpenShared(testsupport::WritePdf(m_dir.file("c.pdf"), Marked('C', 4)));
    ASSERT_TRUE(c);
    for (int page = 1; page <= 4; ++page)
        ASSERT_TRUE(c->GetPageBitmap(page, true));
    // Page 4 of b is a further rendering made after a has gone. The kept pointers and their pixels
    // must still be unchanged.
    ASSERT_TRUE(b->GetPageBitmap(4, true));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(b->GetPageBitmap(static_cast<int>(i) + 1, false), kept[i]);
        EXPECT_EQ(*kept[i], expected[i]);
    }

    Release(b);
    Release(c);
    // Once all three are released, bitmap and pixel counts return to the snapshot.
    const PageBitmapStore::Usage after = GetPageBitmapStore().GetUsage();
    EXPECT_EQ(after.bitmaps, before.bitmaps);
    EXPECT_EQ(after.pixelBytes, before.pixelBytes);
    EXPECT_LE(after.blocks, std::max<std::size_t>(before.blocks, 1))
        << "only the block being filled stays mapped";
}
