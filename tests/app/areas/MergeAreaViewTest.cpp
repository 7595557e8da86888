// The merge area over the application's document list: moving documents,
// following the list's order, removal posted by a box, and Add File on a
// click into an area while no document is open.
#include "tests/app/areas/TestAreaView.h"
#include "tests/app/support/AppTestWindow.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include "app/common/RegisteredMessages.h"
#include "app/documents/CDoc.h"
#include "app/startup/CFolvaneApp.h"

#include "platform/os/OsWindowMessage.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using areatest::TestAreaView;
using testsupport::DialogDriver;
using testsupport::PdfFixture;
using testsupport::TempDir;
using testsupport::WritePdf;

namespace {

class MergeAreaViewTest : public ::testing::Test
{
protected:
    QString Pdf(const QString& name, char letter)
    {
        PdfFixture f;
        f.letter = letter;
        f.pages = 2;
        return WritePdf(dir.file(name), f);
    }
    // Opens three documents D1, D2, D3 in this order.
    void OpenThree()
    {
        for (char letter : {'A', 'B', 'C'})
            ASSERT_TRUE(theApp.AddDocument(Pdf(QString("%1.pdf").arg(letter), letter)));
        ASSERT_EQ(theApp.g_docs.size(), 3u);
        d = theApp.g_docs;
    }
    // Positions of the documents of `d` in the list, as names "D1".."D3".
    std::vector<std::string> ListOrder() const
    {
        std::vector<std::string> names;
        for (CDoc* doc : theApp.g_docs)
            for (size_t i = 0; i < d.size(); ++i)
                if (d[i] == doc)
                    names.push_back("D" + std::to_string(i + 1));
        return names;
    }
    void ShowView(TestAreaView& view)
    {
        view.resize(300, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    TempDir dir;
    ScopedAppWindow app;
    std::vector<CDoc*> d;
};

TEST_F(MergeAreaViewTest, MovingADocumentPutsItAfterTheOtherOrFirst)
{
    OpenThree();
    struct Case
    {
        const char* what;
        int doc;   // index into d
        int after; // index into d, -1 for none
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"D3 after D1", 2, 0, {"D1", "D3", "D2"}},
        {"D1 after D3", 0, 2, {"D2", "D3", "D1"}},
        {"D2 with no after-document", 1, -1, {"D2", "D1", "D3"}},
        {"D2 after itself", 1, 1, {"D2", "D1", "D3"}},
        {"D1 after the last", 0, 2, {"D2", "D3", "D1"}},
    };
    TestAreaView view;
    for (const Case& c : cases) {
        theApp.g_docs = d; // back to D1, D2, D3
        app.window.records.clear();
        view.MoveDocument(d[static_cast<size_t>(c.doc)],
                          c.after < 0 ? nullptr : d[static_cast<size_t>(c.after)]);
        EXPECT_EQ(ListOrder(), c.expected) << c.what;
        EXPECT_EQ(app.window.Codes(), (std::vector<int>{EVENT_DOC_ORDER_CHANGED})) << c.what;
    }

    // A document that is not in the list moves nothing and says nothing.
    theApp.g_docs = d;
    app.window.records.clear();
    CDoc stranger;
    view.MoveDocument(&stranger, d[0]);
    EXPECT_EQ(ListOrder(), (std::vector<std::string>{"D1", "D2", "D3"}));
    EXPECT_TRUE(app.window.records.empty());
}

TEST_F(MergeAreaViewTest, BoxesFollowTheListOrderAlsoWhenAViewShowsOnlySome)
{
    OpenThree();
    TestAreaView input;
    TestAreaView output;
    ShowView(input);
    input.AddBox(d[0], "D1", 40, RyRGB(200, 0, 0));
    input.AddBox(d[1], "D2", 40, RyRGB(0, 200, 0));
    input.AddBox(d[2], "D3", 40, RyRGB(0, 0, 200));
    output.AddBox(d[0], "D1", 40, RyRGB(200, 0, 0));
    output.AddBox(d[2], "D3", 40, RyRGB(0, 0, 200));

    input.MoveDocument(d[2], nullptr); // D3, D1, D2
    input.SyncBoxOrder();
    output.SyncBoxOrder();
    EXPECT_EQ(input.Order(), (std::vector<std::string>{"D3", "D1", "D2"}));
    EXPECT_EQ(output.Order(), (std::vector<std::string>{"D3", "D1"}));
    // Laid out anew in that order.
    EXPECT_EQ(input.Box(0)->rect.top, 0);
    EXPECT_EQ(input.Box(2)->rect.top, 80);
    EXPECT_EQ(input.FindBoxPosition(d[1]), 2u);
}

TEST_F(MergeAreaViewTest, ARemoveMessageRemovesTheDocumentAfterThePostersHandling)
{
    OpenThree();
    TestAreaView view;
    view.AddBox(d[1], "D2", 40, RyRGB(0, 200, 0));

    ASSERT_TRUE(OsPostMessage(&view, g_msgRemoveDoc, reinterpret_cast<uintptr_t>(d[1]), 0));
    ASSERT_TRUE(OsPostMessage(&view, g_msgRemoveDoc, reinterpret_cast<uintptr_t>(d[1]), 0));
    EXPECT_EQ(theApp.g_docs.size(), 3u); // posted, not yet run
    QCoreApplication::sendPostedEvents(&view);
    EXPECT_EQ(ListOrder(), (std::vector<std::string>{"D1", "D3"}));
    // The second message found the document gone and changed nothing.
    EXPECT_EQ(app.window.Codes(), (std::vector<int>{EVENT_DOC_ADDED, EVENT_DOC_ADDED,
                                                    EVENT_DOC_ADDED, EVENT_DOC_REMOVED}));

    // Sent, it answers 0.
    EXPECT_EQ(OsSendMessage(&view, g_msgRemoveDoc, reinterpret_cast<uintptr_t>(d[0]), 0), 0);
    EXPECT_EQ(ListOrder(), (std::vector<std::string>{"D3"}));
}

TEST_F(MergeAreaViewTest, AClickWithNoDocumentOpenRunsAddFile)
{
    const QString path = Pdf("first.pdf", 'A');
    TestAreaView view;
    ShowView(view);

    {
        DialogDriver driver;
        driver.expect<QFileDialog>([&](QFileDialog* dlg) {
            dlg->setDirectory(dir.path());
            dlg->selectFile("first.pdf");
            QTimer::singleShot(0, dlg, [dlg] { static_cast<QDialog*>(dlg)->accept(); });
        });
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
        EXPECT_TRUE(driver.allAnswered());
    }
    ASSERT_EQ(theApp.g_docs.size(), 1u);
    EXPECT_EQ(theApp.g_docs[0]->m_path, path);

    // With a document open the same click opens nothing (an unexpected
    // dialog would fail the test).
    DialogDriver driver;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(driver.answeredCount(), 0);
    EXPECT_EQ(theApp.g_docs.size(), 1u);
}

TEST_F(MergeAreaViewTest, AddFileRunsOnTheReleaseNotOnThePress)
{
    TestAreaView view;
    ShowView(view);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    DialogDriver driver;
    driver.expect<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(driver.allAnswered());
    EXPECT_TRUE(theApp.g_docs.empty());
}

} // namespace
