#pragma once

#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include "app/output/COutputAreaWrapper.h"
#include "app/common/EventNotify.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class CDoc;
class OutputAreaDocDisplay;
class OutputAreaPageDisplay;

namespace outputtest {

// The application's main window in these tests: it passes every event to
// the output area's frame, as the client window does.
class OutputTestWindow : public QMainWindow, public EventNotify
{
public:
    void Notify(int event, void* data) override;

    COutputAreaWrapper* frame = nullptr;
};

// An output area 220 x 600 (the column the client window gives it) on
// screen, fed by the real document list.
class OutputAreaTest : public ::testing::Test
{
protected:
    OutputAreaTest();
    ~OutputAreaTest() override;

    // Adds a marked document of `pages` pages, letter `letter`, under the
    // file name `name` (default "<letter>.pdf"); fails the test when refused.
    CDoc* AddDoc(char letter, int pages, const QString& name = {}, std::vector<int> rotations = {});
    // Adds the file of `doc` once more, as a second document.
    CDoc* AddSameFile(CDoc* doc);

    COutputAreaView& view() { return frame.GetOutputView(); }
    // The documents the output area shows, in its order.
    std::vector<CDoc*> ShownDocs();
    OutputAreaDocDisplay* BoxOf(CDoc* doc);
    // The page numbers of doc's rows.
    std::vector<int> RowPages(CDoc* doc);
    // Clicks the box's expand button as the user does.
    void ClickExpand(CDoc* doc);
    // Clicks a row's remove button and lets the posted removal run.
    void ClickRemove(OutputAreaPageDisplay* row);
    // Renders every chosen page of doc into its cache now.
    void RenderPages(CDoc* doc);
    // Lets posted messages and paints run.
    static void ProcessEvents();
    // Writes a picture of the whole output area to the test output folder.
    void SavePicture(const QString& name);

    testsupport::TempDir dir;
    OutputTestWindow window;
    COutputAreaWrapper frame;
};

} // namespace outputtest
