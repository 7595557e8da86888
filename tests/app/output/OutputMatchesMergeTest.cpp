// The output area shows what Save Merged writes: the same documents, in the
// same order, with the same pages. One document list feeds both the output
// area and a merge job, and the merged file is read back page by page.
#include "tests/app/output/OutputAreaTestSupport.h"

#include "app/output/OutputAreaDocDisplay.h"
#include "app/output/OutputAreaPageDisplay.h"
#include "app/documents/CDoc.h"
#include "app/merge/MergeJob.h"
#include "app/merge/MergeThroughSdk.h"
#include "app/startup/CFolvaneApp.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using outputtest::OutputAreaTest;

namespace {

PageRangeList Ranges(const char* text)
{
    PageRangeList list;
    EXPECT_TRUE(list.ParsePageRanges(text)) << text;
    return list;
}

class OutputMatchesMergeTest : public OutputAreaTest
{
protected:
    // "<letter><page>" for every row of the output area, top to bottom.
    std::vector<std::string> ShownMarks()
    {
        std::vector<std::string> marks;
        for (BaseDisplayBox* base : view().m_boxes) {
            auto* box = static_cast<OutputAreaDocDisplay*>(base);
            for (const OutputAreaPageDisplay* row : box->GetPageBoxes())
                marks.push_back(letters.at(box->m_doc->m_path) + std::to_string(row->m_pageNumber));
        }
        return marks;
    }

    // The same for the job's entries.
    std::vector<std::string> JobMarks(const MergeJob& job)
    {
        std::vector<std::string> marks;
        for (const MergePageEntry& entry : job.entries)
            marks.push_back(letters.at(entry.sourcePath) + std::to_string(entry.pageNumber));
        return marks;
    }

    CDoc* Add(char letter, int pages, const char* name = nullptr)
    {
        CDoc* doc = AddDoc(letter, pages, name ? QString(name) : QString());
        letters[doc->m_path] = std::string(1, letter);
        return doc;
    }

    std::map<QString, std::string> letters;
};

TEST_F(OutputMatchesMergeTest, TheOutputAreaListsThePagesTheMergedFileHolds)
{
    CDoc* a = Add('A', 5);
    CDoc* b = Add('B', 3);
    CDoc* c = Add('C', 6);
    CDoc* d = Add('D', 4);
    CDoc* again = AddSameFile(a); // the same file, its own choice
    CDoc* empty = Add('E', 2);

    b->SetInclude(false);             // excluded
    c->SetPages(Ranges("5, 2-3"));    // typed ranges
    d->SetPages(Ranges("1, 3-4"));    // page 2 unticked
    again->SetPages(Ranges("4"));     //
    empty->SetPages(PageRangeList()); // nothing chosen
    theApp.MoveDocument(c, nullptr);  // C first
    ClickExpand(d);
    ClickRemove(BoxOf(d)->GetPageBoxes()[1]); // page 3 removed in the output area
    ProcessEvents();

    const std::vector<std::string> shown = ShownMarks();
    const std::vector<std::string> expected = {"C2", "C3", "C5", "A1", "A2", "A3",
                                               "A4", "A5", "D1", "D4", "A4"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(COutputAreaWrapper::GetTotalPageCount(), static_cast<int>(expected.size()));

    // The job Save Merged builds from the same list.
    const QString out = dir.file("merged.pdf");
    MergeJob job = MakeMergeJob(out);
    for (CDoc* doc : theApp.g_docs) {
        if (doc == empty)
            continue; // an included document without pages fails the save
        ASSERT_TRUE(AddDocumentPagesToJob(doc, job)) << doc->m_path.toStdString();
    }
    EXPECT_EQ(JobMarks(job), shown);

    // And the file written from it, page by page.
    MergeThroughSdk(job);
    EXPECT_EQ(testsupport::PageMarks(out), shown);
}

} // namespace
