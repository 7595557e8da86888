/*
 * Tests the instance manager's two jobs: handing out hidden host windows in numbered slots, and
 * sharing one reference-counted PDF instance per exact path while a worker thread runs queued page
 * requests. The first three tests build a manager of their own so that they can watch the slot
 * list grow. The fixture tests go through EngineTest, whose OpenShared registers instances and
 * whose page callback records every worker report in order. The ordering tests freeze the worker
 * with Lock(WorkThread::kInfinite) so that requests pile up. They then Unlock and Drain a sentinel
 * page, which returns only after everything queued earlier has been reported.
 */
#include "General/PDF/PDFInstanceManager.h"

#include "General/PDF/CHiddenWnd.h"
#include "General/PDF/PDFInstance.h"

#include "tests/General/PDF/EngineTestSupport.h"
#include "tests/support/PdfFixtures.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace enginetest;

// Host slots on a manager of the test's own: 0, 1, 2 in a list of 4; the
// lowest free slot is taken again; a full list doubles.
TEST(PDFInstanceManager, HostWindowsTakeTheLowestFreeSlot)
{
    // A bare QObject is enough as main window here. The slot list starts at 0 entries and has 4
    // after three hosts.
    QObject mainWnd;
    PDFInstanceManager manager;
    manager.SetMainWnd(&mainWnd);
    EXPECT_EQ(manager.GetHostSlotCount(), 0);

    CHiddenWnd* hosts[5] = {};
    for (int i = 0; i < 3; ++i)
        hosts[i] = manager.CreateHostWindow();
    EXPECT_EQ(manager.GetHostSlotCount(), 4);
    for (int i = 0; i < 3; ++i) {
        // Control IDs are 130 plus the slot, so slots 0, 1 and 2 give 130, 131 and 132.
        EXPECT_EQ(hosts[i]->GetDlgCtrlID(), 130 + i);
        EXPECT_TRUE(hosts[i]->IsWindow());
        EXPECT_FALSE(hosts[i]->IsVisible());
        EXPECT_EQ(hosts[i]->parent(), &mainWnd);
    }

    // Destroying host 1 empties slot 1, so the next host must land there with ID 131 and not in
    // the untouched slot 3.
    hosts[1]->Destroy();
    EXPECT_EQ(manager.GetHostWindow(1), nullptr);
    hosts[1] = manager.CreateHostWindow();
    EXPECT_EQ(hosts[1]->GetDlgCtrlID(), 131);

    // Slot 3 fills the list of 4 without growing it. The fifth host finds no free slot, so the
    // list doubles to 8 and the host takes slot 4 (ID 134), leaving slots 5 to 7 empty.
    hosts[3] = manager.CreateHostWindow();
    EXPECT_EQ(hosts[3]->GetDlgCtrlID(), 133);
    EXPECT_EQ(manager.GetHostSlotCount(), 4);
    hosts[4] = manager.CreateHostWindow();
    EXPECT_EQ(manager.GetHostSlotCount(), 8);
    EXPECT_EQ(hosts[4]->GetDlgCtrlID(), 134);
    EXPECT_EQ(manager.GetHostWindow(4), hosts[4]);
    for (int slot = 5; slot < 8; ++slot)
        EXPECT_EQ(manager.GetHostWindow(slot), nullptr);
}

TEST(PDFInstanceManager, TheMainWindowsEndFreesTheSlotsOfItsHosts)
{
    PDFInstanceManager manager;
    auto mainWnd = std::make_unique<QObject>();
    manager.SetMainWnd(mainWnd.get());
    CHiddenWnd* host = manager.CreateHostWindow();
    ASSERT_TRUE(host->IsWindow());
    // Deleting the main window takes its child hosts with it, and the manager must clear their
    // slots so that GetHostWindow no longer returns the freed host.
    mainWnd.reset();
    EXPECT_EQ(manager.GetHostWindow(0), nullptr);
}

TEST(PDFInstanceManager, AHostMadeWithoutAMainWindowIsNoWindowButHoldsItsSlot)
{
    PDFInstanceManager manager;
    CHiddenWnd* host = manager.CreateHostWindow();
    // With no main window set, the host object exists but is not a window, yet it occupies slot 0
    // until Destroy.
    EXPECT_FALSE(host->IsWindow());
    EXPECT_EQ(manager.GetHostWindow(0), host);
    host->Destroy();
    EXPECT_EQ(manager.GetHostWindow(0), nullptr);
}

namespace {
class PDFInstanceManagerTest : public EngineTest
{
protected:
    // Every file made here carries the letter 'A', so documents differ only by their path.
    QString file(const char* name, int pages = 3)
    {
        return testsupport::WritePdf(m_dir.file(name), Marked('A', pages));
    }
};
} // namespace

TEST_F(PDFInstanceManagerTest, SharesOneInstancePerPath)
{
    const QString path = m_dir.file("Shared.pdf");
    file("Shared.pdf");
    TrackedInstance* inst = OpenShared(path);
    ASSERT_TRUE(inst);
    bool destroyed = false;
    inst->onDestroyed = [&] { destroyed = true; };
    const int slot = inst->GetHostWnd()->GetSlot();

    // Another file that differs only in letter case is another document.
    const QString upper = file("SHARED.PDF");
    // Paths are compared with letter case intact: SHARED.PDF finds nothing, and the count of the
    // lower-case instance stays at 1.
    EXPECT_EQ(manager().FindInstance(upper, true), nullptr);
    EXPECT_EQ(inst->GetRefCount(), 1);

    // With false, FindInstance only looks. With true it also takes a reference, raising the count
    // from 1 to 2, which the caller must give back.
    EXPECT_EQ(manager().FindInstance(path, false), inst);
    EXPECT_EQ(inst->GetRefCount(), 1);
    EXPECT_EQ(manager().FindInstance(path, true), inst);
    EXPECT_EQ(inst->GetRefCount(), 2);

    manager().ReleaseInstance(inst);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(inst->GetRefCount(), 1);
    EXPECT_EQ(manager().FindInstance(path, false), inst);

    // The last reference deletes the instance, unregisters its path and frees its host slot.
    Release(inst);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager().FindInstance(path, false), nullptr);
    EXPECT_EQ(manager().GetHostWindow(slot), nullptr);
}

TEST_F(PDFInstanceManagerTest, LetterCaseBeyondAToZAlsoCounts)
{
    TrackedInstance* inst = OpenShared(file("Ä.pdf"));
    ASSERT_TRUE(inst);
    EXPECT_EQ(manager().FindInstance(m_dir.file("Ä.pdf"), false), inst);
    EXPECT_EQ(manager().FindInstance(m_dir.file("ä.pdf"), false), nullptr);
}

TEST_F(PDFInstanceManagerTest, RegisteringUnderATakenKeyReplacesTheEntry)
{
    const QString path = file("a.pdf");
    // The same path opened twice gives two instances, each with count 1. The second registration
    // overwrites the map entry, so lookups return the second.
    TrackedInstance* first = OpenShared(path);
    TrackedInstance* second = OpenShared(path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(manager().FindInstance(path, false), second);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 1);

    bool firstGone = false;
    first->onDestroyed = [&] { firstGone = true; };
    Release(first); // not in the map any more, deleted all the same
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(manager().FindInstance(path, false), second);
}

// Requests queued while the worker cannot take any: the duplicate adds
// nothing, the others run in queue order.
TEST_F(PDFInstanceManagerTest, QueueDropsDuplicatesAndKeepsOrder)
{
    TrackedInstance* a = OpenShared(file("a.pdf"));
    TrackedInstance* b = OpenShared(file("b.pdf"));
    ASSERT_TRUE(a && b);

    // While locked, the worker takes no requests, so each cache-only call misses and queues. (a,
    // 3) is asked for three times in all, twice by painting and once directly, yet it is reported
    // once.
    manager().Lock(WorkThread::kInfinite);
    EXPECT_FALSE(a->GetPageBitmap(3, false));
    EXPECT_FALSE(a->GetPageBitmap(3, false));
    EXPECT_FALSE(b->GetPageBitmap(1, false));
    manager().QueuePageRetrieval(a, 3);
    EXPECT_FALSE(a->GetPageBitmap(2, false));
    manager().Unlock();

    // Drain(b, 3) queues behind all of these and waits for its report, so the list is complete
    // when it is read.
    ASSERT_TRUE(Drain(b, 3));
    const std::vector<PageReport> expected = {{a, 3}, {b, 1}, {a, 2}, {b, 3}};
    EXPECT_EQ(m_reports.Reports(), expected);
    EXPECT_TRUE(a->GetPageBitmap(3, false));
    EXPECT_TRUE(b->GetPageBitmap(1, false));
}

// The request being executed does not count as queued: asking again for
// that page queues it, and its second run finds the bitmap.
TEST_F(PDFInstanceManagerTest, APageAskedForWhileItRunsIsQueuedAgain)
{
    TrackedInstance* a = OpenShared(file("a.pdf"));
    ASSERT_TRUE(a);
    // The worker stops inside its report of (a, 3), after it has taken the request off the queue.
    m_reports.HoldAt(a, 3);
    EXPECT_FALSE(a->GetPageBitmap(3, false));
    ASSERT_TRUE(m_reports.WaitUntilHeld());
    const QImage* bitmap = a->GetPageBitmap(3, true); // cached by the held run
    ASSERT_TRUE(bitmap);
    // The running request is no longer queued, so this one is not a duplicate and is queued. After
    // Release, (a, 3) is reported a second time.
    manager().QueuePageRetrieval(a, 3);
    m_reports.Release();
    ASSERT_TRUE(m_reports.WaitFor(a, 3, 2));
    EXPECT_EQ(a->GetPageBitmap(3, false), bitmap);
}

TEST_F(PDFInstanceManagerTest, ReleaseRemovesQueuedRequests)
{
    TrackedInstance* a = OpenShared(file("a.pdf"));
    TrackedInstance* b = OpenShared(file("b.pdf"));
    ASSERT_TRUE(a && b);

    // Releasing a's last reference while the worker is locked must purge a's two queued entries,
    // leaving only b's pages to run.
    manager().Lock(WorkThread::kInfinite);
    a->GetPageBitmap(1, false);
    b->GetPageBitmap(1, false);
    a->GetPageBitmap(2, false);
    Release(a);
    manager().Unlock();

    ASSERT_TRUE(Drain(b, 2));
    const std::vector<PageReport> expected = {{b, 1}, {b, 2}};
    EXPECT_EQ(m_reports.Reports(), expected);
}

// The last release while the worker is inside a request of the instance
// waits for it to end; the instance's other requests never run.
TEST_F(PDFInstanceManagerTest, LastReleaseWaitsForTheRequestBeingRun)
{
    TrackedInstance* a = OpenShared(file("a.pdf"));
    TrackedInstance* b = OpenShared(file("b.pdf"));
    ASSERT_TRUE(a && b);

    // The hold is set before the requests are made, so the worker stops in the report of (a, 1)
    // while (a, 2) is still queued.
    m_reports.HoldAt(a, 1);
    manager().Lock(WorkThread::kInfinite);
    a->GetPageBitmap(1, false);
    a->GetPageBitmap(2, false);
    manager().Unlock();
    ASSERT_TRUE(m_reports.WaitUntilHeld());

    std::atomic<bool> letGo{false};
    size_t reportsAtDestruction = 99;
    a->onDestroyed = [&] { reportsAtDestruction = m_reports.Count(); };
    // The release comes from another thread after 300 ms so that the main thread can block in
    // Release(a). letGo is set before the report is let go, so reading it just after Release(a)
    // shows whether that call waited.
    std::thread releaser([&] {
        std::this_thread::sleep_for(300ms);
        letGo = true;
        m_reports.Release();
    });
    Release(a);
    const bool waited = letGo;
    releaser.join();

    EXPECT_TRUE(waited);
    EXPECT_EQ(reportsAtDestruction, 1u); // the held report had ended
    ASSERT_TRUE(Drain(b, 1));
    const std::vector<PageReport> expected = {{a, 1}, {b, 1}};
    EXPECT_EQ(m_reports.Reports(), expected);
}

TEST_F(PDFInstanceManagerTest, ReleaseOfAnotherInstanceDoesNotWait)
{
    TrackedInstance* a = OpenShared(file("a.pdf"));
    TrackedInstance* b = OpenShared(file("b.pdf"));
    ASSERT_TRUE(a && b);
    // The worker is held in a request of a, yet releasing b must finish at once and delete b.
    m_reports.HoldAt(a, 1);
    a->GetPageBitmap(1, false);
    ASSERT_TRUE(m_reports.WaitUntilHeld());
    bool bGone = false;
    b->onDestroyed = [&] { bGone = true; };
    Release(b);
    EXPECT_TRUE(bGone);
    EXPECT_EQ(m_reports.Count(), 0u); // still held
    m_reports.Release();
    ASSERT_TRUE(m_reports.WaitFor(a, 1));
}
