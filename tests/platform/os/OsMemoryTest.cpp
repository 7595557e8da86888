// The process's own memory figures, and freed memory handed back.

#include "platform/os/OsMemory.h"

#include "tests/support/FreedHeapHole.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using testsupport::FreedHeapHole;
using testsupport::kFreedMemoryHeldBack;

namespace {

TEST(OsMemoryTest, FiguresOfTheProcess)
{
    const OsMemoryUse use = OsMemoryUseOfProcess();
    EXPECT_GT(use.residentKb, 0);
    EXPECT_GE(use.peakResidentKb, use.residentKb);
    EXPECT_GT(use.anonymousKb, 0);
    EXPECT_LE(use.anonymousKb, use.residentKb);
}

TEST(OsMemoryTest, FreedHeapGoesBackToTheSystem)
{
    if (kFreedMemoryHeldBack)
        GTEST_SKIP() << "the allocator holds freed memory back";
    const FreedHeapHole hole(64);
    OsReleaseFreedMemory();
    // Most of the 64 MB: half leaves room for whatever else the process does.
    EXPECT_LT(OsMemoryUseOfProcess().anonymousKb, hole.heldKb() - 32 * 1024);
}

TEST(OsMemoryTest, PeakStartsAnewAfterAReset)
{
    if (kFreedMemoryHeldBack)
        GTEST_SKIP() << "the allocator holds freed memory back";
    // A block this large is mapped on its own and unmapped when freed: the
    // peak stays above what is resident afterwards.
    constexpr std::size_t kLarge = 64u << 20;
    char* large = static_cast<char*>(std::malloc(kLarge));
    ASSERT_NE(large, nullptr);
    std::memset(large, 1, kLarge);
    // Read back through volatile: the compiler may not drop the block.
    const volatile char* written = large;
    EXPECT_EQ(written[kLarge - 1], 1);
    std::free(large);
    const OsMemoryUse before = OsMemoryUseOfProcess();
    ASSERT_GE(before.peakResidentKb, before.residentKb + 48 * 1024);

    if (!OsResetMemoryPeak())
        GTEST_SKIP() << "the kernel does not reset the peak";
    const OsMemoryUse after = OsMemoryUseOfProcess();
    EXPECT_LT(after.peakResidentKb, after.residentKb + 16 * 1024);
}

} // namespace
