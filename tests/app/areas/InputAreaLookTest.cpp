// What the input area looks like: a picture of a few documents, one of them
// expanded, written to the test output folder, and the colours it must show
// at known places.
#include "tests/app/areas/InputAreaWindow.h"
#include "tests/app/areas/TestOutput.h"
#include "tests/support/PdfDamaged.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include "app/areas/CWorkAreaView.h"
#include "app/areas/DisplayBoxGlobals.h"
#include "app/areas/WorkAreaDoc.h"
#include "app/areas/WorkAreaDocDisplay.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "res/ResourceIds.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using testsupport::PdfFixture;
using testsupport::PdfPageSpec;
using testsupport::TempDir;

namespace {

class InputAreaLookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadBoxImages(322, 324, 323);
        LoadPlaceholderText(IDS_LOADING);
        SetThumbnailSize(100);
    }

    QString Sized(const QString& name, std::vector<PdfPageSpec> pages)
    {
        return testsupport::WriteSizedPdf(dir.file(name), pages);
    }

    TempDir dir;
};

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
    window.box(3)->SetExpanded(true);
    // One page left out of the merge, one document excluded.
    PageRangeList pages;
    ASSERT_TRUE(pages.ParsePageRanges("1-2, 4-8"));
    theApp.g_docs[3]->SetPages(pages);
    theApp.g_docs[1]->SetInclude(false);

    const QImage shot = window.area()->grab().toImage();
    ASSERT_TRUE(shot.save(areatest::TestOutputDir() + "/input-area.png"));

    // The background, and a collapsed header's face beside its thumbnail.
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(245, 245, 245));
    const RyRect header = window.box(0)->GetHeaderRect();
    EXPECT_EQ(shot.pixelColor(header.left + 3, header.bottom - 3), QColor(220, 220, 220));
}

} // namespace
