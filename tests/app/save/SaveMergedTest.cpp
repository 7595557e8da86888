// The Save Merged command as a user meets it: the checks before the file
// dialog, the file dialog with its refusals and the output options, the merge
// and its failures, and the completion dialog. Every dialog is answered here.
#include "tests/app/support/AppTestWindow.h"
#include "tests/app/support/DocTestHelpers.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PdfDamaged.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include "app/common/ShellOpen.h"
#include "app/documents/CDoc.h"
#include "app/save/COutputFileDialog.h"
#include "app/save/CPDFOutputOptionDlg.h"
#include "app/save/CSavedMergeDlg.h"
#include "app/startup/CFolvaneApp.h"

#include "platform/pdfsdk/IPdfMerger.h"
#include "platform/pdfsdk/SdkClassIds.h"
#include "platform/pdfsdk/SdkFactory.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using doctest::ExpectErrorBox;
using testsupport::DialogDriver;
using testsupport::PageMarks;
using testsupport::PdfFixture;
using testsupport::ReadPdf;
using testsupport::TempDir;
using testsupport::WritePdf;
using Options = CPDFOutputOptionDlg;
using Marks = std::vector<std::string>;

namespace {

// Texts of the refusals and errors, compared exactly with the boxes that Save Merged shows. A
// wording change in the app must be made here too.
const QString kNoDocuments = "Please add one or more documents by dragging them into the "
                             "application, or by using the Add File or Add Folder buttons";
const QString kNoPages = "You have selected no pages to merge!";
const QString kTwoDocuments = "Please select pages to merge from at least 2 different documents";
const QString kOutputIsInput = "Error: the output file is one of the input files";
const QString kCannotSave = "Cannot save the file";
const QString kMergeFailed = "An error has occured while creating the merged file";

// The read error names the path as the document was added, for example dir.file("b.pdf") in the
// missing-source test.
QString ErrorReading(const QString& path)
{
    return "Error while reading " + path;
}

// Runs `action` from an event of its own once the dialog is being answered,
// so that a dialog it opens in turn is answered by the driver too.
template <class T> void Later(T* dialog, std::function<void(T*)> action)
{
    // The dialog is the context of the queued call, so the call is dropped if the dialog is
    // destroyed before the event loop reaches it.
    QTimer::singleShot(0, dialog, [dialog, action] { action(dialog); });
}

QLineEdit* FileNameEdit(COutputFileDialog* d)
{
    // Found by object name among the children of the Qt-drawn dialog, which the file dialog test
    // checks is in use. Returns nullptr if no child has that name, and TypeName asserts on it.
    return d->findChild<QLineEdit*>("fileNameEdit");
}

// Types `name` into the file dialog opened at `folder`.
void TypeName(COutputFileDialog* d, const QString& folder, const QString& name)
{
    // The folder is set first, so a relative name such as "in" or "sub/../in.pdf" is taken
    // relative to it.
    d->setDirectory(folder);
    QLineEdit* edit = FileNameEdit(d);
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

void Confirm(COutputFileDialog* d)
{
    // Calls the dialog's accept slot by name, so the file dialog's own checks run on the typed
    // name. That is where the overwrite question and the output-is-input refusal appear.
    QMetaObject::invokeMethod(d, "accept");
}

void ExpectFileDialog(DialogDriver& driver, const QString& folder, const QString& name)
{
    // Types at once but confirms from a later event, so the boxes that accept opens are answered
    // by the driver in turn.
    driver.expect<COutputFileDialog>([folder, name](COutputFileDialog* d) {
        TypeName(d, folder, name);
        Later<COutputFileDialog>(d, Confirm);
    });
}

void ExpectFileDialogCancelled(DialogDriver& driver)
{
    // Rejecting the file dialog ends Save Merged without a file or a shell call, as the file
    // dialog test shows.
    driver.expect<COutputFileDialog>([](COutputFileDialog* d) { d->reject(); });
}

void ExpectOutputIsInputBox(DialogDriver& driver)
{
    // The refusal is a warning parented to the file dialog, not the main window. The file dialog
    // is still open after it, so callers expect it again next.
    driver.expect<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->text(), kOutputIsInput);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_NE(qobject_cast<COutputFileDialog*>(box->parentWidget()), nullptr);
        box->accept();
    });
}

void ExpectCompletion(DialogDriver& driver, int answer = CSavedMergeDlg::IDCANCEL)
{
    // The default IDCANCEL is Done, answered by rejecting; other ids are clicked as buttons. The
    // completion test shows which shell call each one makes.
    driver.expect<CSavedMergeDlg>([answer](CSavedMergeDlg* d) {
        if (answer == CSavedMergeDlg::IDCANCEL)
            d->reject();
        else
            static_cast<QPushButton*>(d->GetDlgItem(answer))->click();
    });
}

// Notes the pages of the part files it is handed, then lets the real merger
// do the work.
class NotingMerger : public pdfsdk::SdkObjectOf<pdfsdk::IPdfMerger>
{
public:
    // Holds references to the test's page list and call count, so both must outlive the merger.
    NotingMerger(std::shared_ptr<pdfsdk::IPdfMerger> real, Marks& pages, int& calls)
        : m_real(std::move(real)), m_pages(pages), m_calls(calls)
    {}

    pdfsdk::HRESULT SetOutputProtection(const pdfsdk::SdkProtection& protection) override
    {
        return m_real->SetOutputProtection(protection);
    }

    pdfsdk::HRESULT MergeFiles(const std::optional<pdfsdk::SdkArray>& files,
                               const QString& outputPath) override
    {
        // Counts every call, even one that is handed no files.
        ++m_calls;
        // Each element is the path of a part file, read page by page before the real merger runs,
        // so the marks record exactly what it was handed.
        if (files) {
            for (const QVariant& part : files->elements) {
                const Marks marks = PageMarks(part.toString());
                m_pages.insert(m_pages.end(), marks.begin(), marks.end());
            }
        }
        // The real merger's result is passed on unchanged, so the app sees the real success or
        // failure.
        return m_real->MergeFiles(files, outputPath);
    }

private:
    std::shared_ptr<pdfsdk::IPdfMerger> m_real;
    Marks& m_pages;
    int& m_calls;
};

class SaveMergedTest : public ::testing::Test
{
protected:
    SaveMergedTest()
    {
        // Shell opens are recorded instead of carried out and reported as successful. This lets
        // the completion dialog's buttons be checked without opening anything.
        SetShellOpenHook([this](const QString& target) {
            shellCalls.push_back(target);
            return true;
        });
    }
    // The hook captures this, so it is cleared before the fixture goes away.
    ~SaveMergedTest() override { SetShellOpenHook({}); }

    // Writes a PDF whose pages carry the given letter, so PageMarks later reads them back as "A1",
    // "A2" and so on.
    QString Write(const QString& name, char letter, int pages)
    {
        PdfFixture f;
        f.letter = letter;
        f.pages = pages;
        return WritePdf(dir.file(name), f);
    }

    // Returns the last document in the list, which is the new one when AddDocument succeeded, or
    // nullptr on an empty list.
    CDoc* Add(const QString& path)
    {
        EXPECT_TRUE(theApp.AddDocument(path));
        return theApp.g_docs.empty() ? nullptr : theApp.g_docs.back();
    }

    CDoc* Add(const QString& name, char letter, int pages)
    {
        return Add(Write(name, letter, pages));
    }

    // OnSaveMerged returns only after its dialogs have been answered. The count in the failure
    // message shows how far the driver got.
    void Save(DialogDriver& driver)
    {
        theApp.OnSaveMerged();
        EXPECT_TRUE(driver.allAnswered()) << "answered " << driver.answeredCount();
    }

    // The folder is declared first and so destroyed last, after the app window.
    TempDir dir;
    ScopedAppWindow app;
    std::vector<QString> shellCalls;
};

// "" gives no pages at all.
PageRangeList Ranges(const QString& text)
{
    PageRangeList list;
    if (!text.isEmpty()) {
        EXPECT_TRUE(list.ParsePageRanges(text)) << text.toStdString();
    }
    return list;
}

// --- The checks before the file dialog -------------------------------------

struct CheckDoc
{
    char letter; // 0: the same file as the document before
    bool include;
    const char* pages; // nullptr: all pages
};

struct CheckCase
{
    const char* name;
    std::vector<CheckDoc> docs;
    std::optional<QString> message; // none: the file dialog opens
};

class SaveChecksTest : public SaveMergedTest, public ::testing::WithParamInterface<CheckCase>
{};

TEST_P(SaveChecksTest, RefuseOrOpenTheFileDialog)
{
    const CheckCase& c = GetParam();
    QString previous;
    for (const CheckDoc& spec : c.docs) {
        // Each lettered document is a three-page file named after its letter, for example "A.pdf".
        const QString path =
            spec.letter ? Write(QString("%1.pdf").arg(spec.letter), spec.letter, 3) : previous;
        CDoc* doc = Add(path);
        ASSERT_NE(doc, nullptr);
        // A null pages field leaves the document with all its pages.
        if (spec.pages)
            doc->SetPages(Ranges(spec.pages));
        doc->SetInclude(spec.include);
        previous = path;
    }

    DialogDriver driver;
    // A refusal is one error box and nothing else. Otherwise the file dialog opening proves every
    // check passed, and it is cancelled at once.
    if (c.message)
        ExpectErrorBox(driver, *c.message);
    else
        ExpectFileDialogCancelled(driver);
    Save(driver);
}

// An empty list gives the no-documents text. No chosen pages, with excluded documents counted as
// none, gives the no-pages text. Pages from fewer than two distinct paths give the two-documents
// text, so OneFileAddedTwice, two entries of one path, is refused like a single document.
INSTANTIATE_TEST_SUITE_P(
    Save, SaveChecksTest,
    ::testing::Values(
        CheckCase{"NoDocument", {}, kNoDocuments},
        CheckCase{"OneDocument", {{'A', true, nullptr}}, kTwoDocuments},
        CheckCase{"OneFileAddedTwice", {{'A', true, nullptr}, {0, true, "2"}}, kTwoDocuments},
        CheckCase{"NoPagesChosen", {{'A', true, ""}, {'B', true, ""}}, kNoPages},
        CheckCase{"OneOfTwoExcluded", {{'A', true, nullptr}, {'B', false, nullptr}}, kTwoDocuments},
        CheckCase{"BothExcluded", {{'A', false, nullptr}, {'B', false, nullptr}}, kNoPages},
        CheckCase{"OneOfTwoWithoutPages", {{'A', true, nullptr}, {'B', true, ""}}, kTwoDocuments},
        CheckCase{"TwoFiles", {{'A', true, "1"}, {'B', true, "3"}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveMergedTest, TwoSpellingsThatDifferInLetterCaseCountAsTwoFiles)
{
    const QString path = Write("in.pdf", 'A', 2);
    // QFile::link makes a symbolic link, so "IN.pdf" is a second spelling of the same file.
    ASSERT_TRUE(QFile::link(path, dir.file("IN.pdf")));
    Add(path);
    Add(dir.file("IN.pdf"));
    DialogDriver driver;
    ExpectFileDialogCancelled(driver);
    // The file dialog opens, so the two-documents check takes the two spellings as two files and
    // does not follow the link.
    Save(driver);
}

// --- The file dialog --------------------------------------------------------

TEST_F(SaveMergedTest, FileDialogAsksForAPdfFileAndCancelEndsQuietly)
{
    Add("a.pdf", 'A', 1);
    Add("b.pdf", 'B', 1);
    DialogDriver driver;
    driver.expect<COutputFileDialog>([this](COutputFileDialog* d) {
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d->defaultSuffix(), "pdf");
        EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
        // FileNameEdit relies on the Qt-drawn dialog, whose child widgets can be found by name.
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(d->nameFilters(), QStringList({"PDF Files (*.pdf)", "All Files (*)"}));
        EXPECT_EQ(d->parentWidget(), &app.window);
        ASSERT_NE(d->GetOptionsButton(), nullptr);
        EXPECT_EQ(d->GetOptionsButton()->text(), "Options...");
        EXPECT_TRUE(d->GetOptionsButton()->isVisible());
        // The name is typed but the dialog is rejected, showing that a typed name alone writes
        // nothing.
        TypeName(d, dir.path(), "out.pdf");
        d->reject();
    });
    Save(driver);
    EXPECT_FALSE(QFile::exists(dir.file("out.pdf")));
    // No completion dialog appeared, so there was no shell open either.
    EXPECT_TRUE(shellCalls.empty());
}

// An input chosen as the output, under several spellings, is refused inside
// the dialog, which stays open; the input stays untouched.
class OutputIsInputTest : public SaveMergedTest, public ::testing::WithParamInterface<const char*>
{};

TEST_P(OutputIsInputTest, IsRefusedInTheDialog)
{
    // The sub folder must exist for "sub/../in.pdf" to resolve.
    QDir(dir.path()).mkpath("sub");
    const QString input = Write("in.pdf", 'A', 2);
    // A symbolic link to the input and one to the whole folder give two more spellings of it.
    ASSERT_TRUE(QFile::link(input, dir.file("link.pdf")));
    ASSERT_TRUE(QFile::link(dir.path(), dir.file("dirlink")));
    Add(input);
    Add("other.pdf", 'B', 1);
    // The input's bytes are kept so the test can show after the save that it was not written.
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    DialogDriver driver;
    // Expected in order: the typed name is confirmed, the warning comes, then the file dialog,
    // still open, is cancelled.
    ExpectFileDialog(driver, dir.path(), GetParam());
    ExpectOutputIsInputBox(driver);
    ExpectFileDialogCancelled(driver);
    Save(driver);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// Test names use the index, since the spellings hold dots and slashes. "in" names the input
// through the default "pdf" suffix.
INSTANTIATE_TEST_SUITE_P(Spellings, OutputIsInputTest,
                         ::testing::Values("in.pdf", "IN.PDF", "in", "link.pdf", "./in.pdf",
                                           "sub/../in.pdf", "dirlink/in.pdf"),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(IsSameExistingFile, TellsFilesApartBySpellingAndIdentity)
{
    TempDir dir;
    const QString a = dir.write("a.pdf", "a");
    dir.write("b.pdf", "b");
    dir.mkdir("sub");
    ASSERT_TRUE(QFile::link(a, dir.file("soft.pdf")));
    ASSERT_TRUE(QFile::link(dir.file("gone.pdf"), dir.file("dangling.pdf")));
    // A hard link, made with the POSIX call because QFile::link makes symbolic links. It gives the
    // same file a second name.
    ASSERT_EQ(::link(QFile::encodeName(a).constData(),
                     QFile::encodeName(dir.file("hard.pdf")).constData()),
              0);
    // Each spelling of a, through dots or a symbolic or hard link, counts as the same file.
    // Another file, a missing one, a dangling link and an upper-case spelling do not.
    struct Case
    {
        QString other;
        bool same;
    } cases[] = {
        {a, true},
        {dir.file("soft.pdf"), true},
        {dir.file("hard.pdf"), true},
        {dir.path() + "/./a.pdf", true},
        {dir.path() + "/sub/../a.pdf", true},
        {dir.file("b.pdf"), false},
        {dir.file("missing.pdf"), false},
        {dir.file("dangling.pdf"), false},
        {dir.file("A.PDF"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameExistingFile(c.other, a), c.same) << c.other.toStdString();
    // Both sides must exist: a missing path is not the same file even as itself.
    EXPECT_FALSE(IsSameExistingFile(dir.file("missing.pdf"), dir.file("missing.pdf")));
}

TEST_F(SaveMergedTest, ExistingFileIsReplacedOnlyWhenConfirmed)
{
    Add("a.pdf", 'A', 2);
    Add("b.pdf", 'B', 1);
    const QString out = dir.write("out.pdf", "old content");

    DialogDriver driver;
    // Answers the overwrite question, a box whose text says the file already exists, with the
    // given button.
    auto answerOverwrite = [&driver](QMessageBox::StandardButton answer) {
        driver.expect<QMessageBox>([answer](QMessageBox* box) {
            EXPECT_TRUE(box->text().contains("already exists")) << box->text().toStdString();
            box->button(answer)->click();
        });
    };
    ExpectFileDialog(driver, dir.path(), "out.pdf");
    // No leaves the file dialog open instead of ending the save.
    answerOverwrite(QMessageBox::No);
    // Still open after "No": confirm again, and replace.
    driver.expect<COutputFileDialog>(
        [](COutputFileDialog* d) { Later<COutputFileDialog>(d, Confirm); });
    answerOverwrite(QMessageBox::Yes);
    ExpectCompletion(driver);
    Save(driver);

    // The old content was replaced by the merge of all pages: a's two and b's one.
    EXPECT_EQ(PageMarks(out), (Marks{"A1", "A2", "B1"}));
}

TEST_F(SaveMergedTest, OutputThatCannotBeCreatedIsRefused)
{
    Add("a.pdf", 'A', 1);
    Add("b.pdf", 'B', 1);
    DialogDriver driver;
    // An absolute name in a folder that does not exist, so the output cannot be written there.
    ExpectFileDialog(driver, dir.path(), dir.path() + "/no-such-folder/out.pdf");
    ExpectErrorBox(driver, kCannotSave);
    Save(driver);
    // The missing folder is not created along the way.
    EXPECT_FALSE(QFile::exists(dir.file("no-such-folder")));
}

// --- The merge --------------------------------------------------------------

TEST_F(SaveMergedTest, MergesTheChosenPagesOfIncludedDocumentsInListOrder)
{
    // a has four pages with 1-3 chosen, b is excluded, and c has five pages with 2 and 4 chosen.
    // In list order this gives A1, A2, A3, C2, C4.
    Add("a.pdf", 'A', 4)->SetPages(Ranges("1-3"));
    Add("b.pdf", 'B', 2)->SetInclude(false);
    Add("c.pdf", 'C', 5)->SetPages(Ranges("2, 4"));

    DialogDriver driver;
    ExpectFileDialog(driver, dir.path(), "merged"); // the suffix is added
    ExpectCompletion(driver);
    Save(driver);

    const QString out = dir.file("merged.pdf");
    EXPECT_EQ(PageMarks(out), (Marks{"A1", "A2", "A3", "C2", "C4"}));
    // Without the options dialog the output is not encrypted.
    EXPECT_FALSE(ReadPdf(out).encrypted);
    EXPECT_TRUE(shellCalls.empty());
}

TEST_F(SaveMergedTest, MissingSourceStopsTheJobAndDeletesTheOutput)
{
    Add("a.pdf", 'A', 2);
    const QString second = Write("b.pdf", 'B', 2);
    Add(second);
    const QString third = Write("c.pdf", 'C', 2);
    Add(third);
    // The document stays in the list after its file is removed, so the loss is only found during
    // the save.
    ASSERT_TRUE(QFile::remove(second));
    // The third is never looked at: its absence shows no second message.
    ASSERT_TRUE(QFile::remove(third));

    // The pages gathered before the failure are still merged, then thrown
    // away: a merger that notes what it was handed stands in front of the
    // real one.
    std::shared_ptr<pdfsdk::SdkObject> real;
    // Created before the factory below is registered, so this is the real merger the wrapper
    // forwards to.
    ASSERT_EQ(pdfsdk::CreateSdkInstance(pdfsdk::CLSID_PdfMerger, real), pdfsdk::S_OK);
    Marks merged;
    int mergeCalls = 0;
    // Registers a factory for the merger class id that wraps the real merger in a NotingMerger
    // writing into merged and mergeCalls.
    pdfsdk::ScopedSdkClass noting(
        pdfsdk::CLSID_PdfMerger, [&](std::shared_ptr<pdfsdk::SdkObject>& out) {
            out = std::make_shared<NotingMerger>(
                std::dynamic_pointer_cast<pdfsdk::IPdfMerger>(real), merged, mergeCalls);
            return pdfsdk::S_OK;
        });

    DialogDriver driver;
    ExpectFileDialog(driver, dir.path(), "out.pdf");
    // Only the first missing file is reported, by its path, followed by the general merge failure.
    ExpectErrorBox(driver, ErrorReading(second));
    ExpectErrorBox(driver, kMergeFailed);
    Save(driver);
    EXPECT_FALSE(QFile::exists(dir.file("out.pdf")));
    // There was one merge call holding only a's pages. The pages gathered before b failed were
    // merged, and the output was then removed.
    EXPECT_EQ(mergeCalls, 1);
    EXPECT_EQ(merged, (Marks{"A1", "A2"}));
}

TEST_F(SaveMergedTest, IncludedFileWithoutPagesCannotBeRead)
{
    Add("a.pdf", 'A', 1);
    // A PDF whose page tree is empty; the document is added but has no pages.
    const QString empty = testsupport::WriteEmptyPageTreePdf(dir.file("empty.pdf"));
    CDoc* doc = Add(empty);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetPageCount(), 0);
    Add("b.pdf", 'B', 1);

    DialogDriver driver;
    ExpectFileDialog(driver, dir.path(), "out.pdf");
    // An included document with nothing to give is reported as unreadable, like a missing file.
    ExpectErrorBox(driver, ErrorReading(empty));
    ExpectErrorBox(driver, kMergeFailed);
    Save(driver);
    EXPECT_FALSE(QFile::exists(dir.file("out.pdf")));
}

TEST_F(SaveMergedTest, FailedMergeDeletesTheOutput)
{
    Add("a.pdf", 'A', 2);
    const QString second = Write("b.pdf", 'B', 2);
    Add(second);
    // Still a regular file, but no longer a PDF: the merge itself fails.
    QFile file(second);
    // Truncated and rewritten, the file still exists, so the merge fails without a read error.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a pdf");
    file.close();

    DialogDriver driver;
    ExpectFileDialog(driver, dir.path(), "out.pdf");
    ExpectErrorBox(driver, kMergeFailed);
    Save(driver);
    EXPECT_FALSE(QFile::exists(dir.file("out.pdf")));
}

// Looks at the folder of the output while the merge runs, then lets the real
// merger do the work; fails after it when told so.
class WatchingMerger : public pdfsdk::SdkObjectOf<pdfsdk::IPdfMerger>
{
public:
    using Watch = std::function<void(const QString& outputPath)>;
    WatchingMerger(std::shared_ptr<pdfsdk::IPdfMerger> real, Watch watch, bool fail)
        : m_real(std::move(real)), m_watch(std::move(watch)), m_fail(fail)
    {}

    pdfsdk::HRESULT SetOutputProtection(const pdfsdk::SdkProtection& protection) override
    {
        return m_real->SetOutputProtection(protection);
    }

    pdfsdk::HRESULT MergeFiles(const std::optional<pdfsdk::SdkArray>& files,
                               const QString& outputPath) override
    {
        // Called before the real merge, so it sees the folder as it is while the merger writes.
        m_watch(outputPath);
        const pdfsdk::HRESULT hr = m_real->MergeFiles(files, outputPath);
        // With m_fail set the real merger has still run and written its file; only the result is
        // replaced by E_FAIL.
        return m_fail ? pdfsdk::E_FAIL : hr;
    }

private:
    std::shared_ptr<pdfsdk::IPdfMerger> m_real;
    Watch m_watch;
    bool m_fail;
};

QStringList FolderEntries(const QString& folder)
{
    // Hidden and system entries are listed too, so a leftover file of any kind shows up. Sorting
    // by name gives a fixed order to compare.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST_F(SaveMergedTest, ReplacedFileStaysUntilTheMergeHasSucceeded)
{
    struct Case
    {
        const char* name;
        bool mergeFails; // after the merger has written its file
    } cases[] = {{"merge succeeds", false}, {"merge fails", true}};
    // Both cases run in one test, each on a fresh folder. OnClearAll at the end empties the
    // document list for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        PdfFixture f;
        const QString a = WritePdf(folder.file("a.pdf"), f);
        f.letter = 'B';
        const QString b = WritePdf(folder.file("b.pdf"), f);
        Add(a);
        Add(b);
        const QByteArray old = "old content";
        const QString out = folder.write("out.pdf", old);

        std::shared_ptr<pdfsdk::SdkObject> real;
        ASSERT_EQ(pdfsdk::CreateSdkInstance(pdfsdk::CLSID_PdfMerger, real), pdfsdk::S_OK);
        QString mergeTarget;
        // Records where the merger writes; the user's file must still hold its old bytes at that
        // moment.
        auto watch = [&](const QString& target) {
            mergeTarget = target;
            // While the merge writes, the user's file is whole.
            EXPECT_EQ(folder.read("out.pdf"), old);
        };
        pdfsdk::ScopedSdkClass watching(
            pdfsdk::CLSID_PdfMerger, [&](std::shared_ptr<pdfsdk::SdkObject>& made) {
                made = std::make_shared<WatchingMerger>(
                    std::dynamic_pointer_cast<pdfsdk::IPdfMerger>(real), watch, c.mergeFails);
                return pdfsdk::S_OK;
            });

        DialogDriver driver;
        ExpectFileDialog(driver, folder.path(), "out.pdf");
        // The existing out.pdf raises the overwrite question, which is answered Yes.
        driver.expect<QMessageBox>([](QMessageBox* box) {
            EXPECT_TRUE(box->text().contains("already exists")) << box->text().toStdString();
            box->button(QMessageBox::Yes)->click();
        });
        if (c.mergeFails)
            ExpectErrorBox(driver, kMergeFailed);
        else
            ExpectCompletion(driver);
        Save(driver);

        // The merge wrote a file of its own beside the output.
        EXPECT_NE(mergeTarget.toStdString(), out.toStdString());
        EXPECT_EQ(QFileInfo(mergeTarget).absolutePath(), QFileInfo(out).absolutePath());
        // On failure the old file is untouched; on success it holds a single page from a and one
        // from b.
        if (c.mergeFails)
            EXPECT_EQ(folder.read("out.pdf"), old);
        else
            EXPECT_EQ(PageMarks(out), (Marks{"A1", "B1"}));
        // Only the two inputs and the output remain, so the merger's own file is gone in both
        // cases.
        EXPECT_EQ(FolderEntries(folder.path()), (QStringList{"a.pdf", "b.pdf", "out.pdf"}));
        theApp.OnClearAll();
    }
}

// --- Protection through the output options ---------------------------------

struct ProtectCase
{
    const char* name;
    bool confirm; // false: the options dialog is cancelled
    QString password;
    std::vector<int> ticked;
    QString openWith; // the password a reader needs; "-" for none
    // Whether a reader may print, annotate, fill forms and copy the output.
    bool allowPrint, allowAnnotate, allowFillForms, allowCopy;
};

class ProtectedSaveTest : public SaveMergedTest, public ::testing::WithParamInterface<ProtectCase>
{};

TEST_P(ProtectedSaveTest, OutputCarriesPasswordAndPermissions)
{
    const ProtectCase& c = GetParam();
    Add("a.pdf", 'A', 1);
    Add("b.pdf", 'B', 2);

    DialogDriver driver;
    driver.expect<COutputFileDialog>([this](COutputFileDialog* d) {
        TypeName(d, dir.path(), "out.pdf");
        // Clicking Options from a later event lets the driver answer the options dialog it opens.
        Later<COutputFileDialog>(d, [](COutputFileDialog* f) { f->GetOptionsButton()->click(); });
    });
    // The options dialog is filled from a later event, then confirmed or rejected. After that the
    // file dialog is expected again and confirmed.
    driver.expect<Options>([c](Options* o) {
        Later<Options>(o, [c](Options* dlg) {
            static_cast<QRadioButton*>(dlg->GetDlgItem(Options::IDC_PROTECT))->click();
            static_cast<QLineEdit*>(dlg->GetDlgItem(Options::IDC_PASSWORD))->setText(c.password);
            for (int id : c.ticked)
                static_cast<QCheckBox*>(dlg->GetDlgItem(id))->click();
            if (c.confirm)
                static_cast<QPushButton*>(dlg->GetDlgItem(Options::IDOK))->click();
            else
                dlg->reject();
        });
    });
    driver.expect<COutputFileDialog>(
        [](COutputFileDialog* d) { Later<COutputFileDialog>(d, Confirm); });
    ExpectCompletion(driver);
    Save(driver);

    const QString out = dir.file("out.pdf");
    // "-" means the options were dropped and the output is plain.
    if (c.openWith == "-") {
        EXPECT_FALSE(ReadPdf(out).encrypted);
        EXPECT_EQ(PageMarks(out), (Marks{"A1", "B1", "B2"}));
        return;
    }
    // A non-empty password to open means the file must not open without it.
    if (!c.openWith.isEmpty()) {
        EXPECT_FALSE(ReadPdf(out).opened) << "opens without the password";
    }
    // Opened with the expected password, which is empty when only permissions were restricted.
    const auto info = ReadPdf(out, c.openWith);
    ASSERT_TRUE(info.opened) << info.error;
    EXPECT_TRUE(info.encrypted);
    EXPECT_EQ(info.revision, 6);
    EXPECT_EQ(info.allowPrint, c.allowPrint);
    EXPECT_EQ(info.allowAnnotate, c.allowAnnotate);
    EXPECT_EQ(info.allowFillForms, c.allowFillForms);
    EXPECT_EQ(info.allowCopy, c.allowCopy);
    EXPECT_EQ(PageMarks(out, c.openWith), (Marks{"A1", "B1", "B2"}));
    // The password chosen is the owner password.
    EXPECT_TRUE(ReadPdf(out, c.password).ownerPasswordMatched);
}

// Ticked boxes become withheld permissions. PermissionsOnly ticks printing, annotation and filling
// forms, so the file opens without a password, those three are refused and copying is allowed.
// ViewingAndCopying needs "secret" to open and refuses copying only. OptionsCancelled ticks
// Viewing yet writes a plain file.
INSTANTIATE_TEST_SUITE_P(
    Save, ProtectedSaveTest,
    ::testing::Values(
        ProtectCase{
            "OptionsCancelled", false, "pw", {Options::IDC_VIEWING}, "-", true, true, true, true},
        ProtectCase{"ViewingAndCopying",
                    true,
                    "secret",
                    {Options::IDC_VIEWING, Options::IDC_COPYING},
                    "secret",
                    true,
                    true,
                    true,
                    false},
        ProtectCase{"PermissionsOnly",
                    true,
                    "owner",
                    {Options::IDC_PRINTING, Options::IDC_ANNOTATION, Options::IDC_FILLING_FORMS},
                    "",
                    false,
                    false,
                    false,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveMergedTest, NextSaveStartsFromFreshOptions)
{
    Add("a.pdf", 'A', 1);
    Add("b.pdf", 'B', 1);
    {
        DialogDriver driver;
        driver.expect<COutputFileDialog>([this](COutputFileDialog* d) {
            TypeName(d, dir.path(), "first.pdf");
            Later<COutputFileDialog>(d,
                                     [](COutputFileDialog* f) { f->GetOptionsButton()->click(); });
        });
        driver.expect<Options>([](Options* o) {
            Later<Options>(o, [](Options* dlg) {
                static_cast<QRadioButton*>(dlg->GetDlgItem(Options::IDC_PROTECT))->click();
                static_cast<QLineEdit*>(dlg->GetDlgItem(Options::IDC_PASSWORD))->setText("pw");
                static_cast<QCheckBox*>(dlg->GetDlgItem(Options::IDC_VIEWING))->click();
                static_cast<QPushButton*>(dlg->GetDlgItem(Options::IDOK))->click();
            });
        });
        driver.expect<COutputFileDialog>(
            [](COutputFileDialog* d) { Later<COutputFileDialog>(d, Confirm); });
        ExpectCompletion(driver);
        Save(driver);
    }
    // The first output needs the password to open.
    EXPECT_FALSE(ReadPdf(dir.file("first.pdf")).opened);

    DialogDriver driver;
    driver.expect<COutputFileDialog>([this](COutputFileDialog* d) {
        TypeName(d, dir.path(), "second.pdf");
        Later<COutputFileDialog>(d, [](COutputFileDialog* f) { f->GetOptionsButton()->click(); });
    });
    driver.expect<Options>([](Options* o) {
        // The second save's options start unprotected with an empty password, so the first save's
        // choices do not carry over.
        EXPECT_TRUE(
            static_cast<QRadioButton*>(o->GetDlgItem(Options::IDC_UNPROTECTED))->isChecked());
        EXPECT_TRUE(
            static_cast<QLineEdit*>(o->GetDlgItem(Options::IDC_PASSWORD))->text().isEmpty());
        // Rejected, so the second output is written plain.
        o->reject();
    });
    driver.expect<COutputFileDialog>(
        [](COutputFileDialog* d) { Later<COutputFileDialog>(d, Confirm); });
    ExpectCompletion(driver);
    Save(driver);
    EXPECT_FALSE(ReadPdf(dir.file("second.pdf")).encrypted);
}

// --- The completion dialog --------------------------------------------------

struct CompletionCase
{
    const char* name;
    int answer;
    bool escape;
    int expectedShellCall; // 0 none, 1 the file, 2 its folder
};

class CompletionTest : public SaveMergedTest, public ::testing::WithParamInterface<CompletionCase>
{};

TEST_P(CompletionTest, OpensWhatTheUserChose)
{
    const CompletionCase& c = GetParam();
    Add("a.pdf", 'A', 1);
    Add("b.pdf", 'B', 1);

    DialogDriver driver;
    ExpectFileDialog(driver, dir.path(), "out.pdf");
    // Checks the dialog's title, parent, texts, fonts, icon and default button before answering
    // it.
    driver.expect<CSavedMergeDlg>([c, this](CSavedMergeDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Save Merge Complete");
        EXPECT_EQ(d->parentWidget(), &app.window);
        auto* title = static_cast<QLabel*>(d->GetDlgItem(CSavedMergeDlg::IDC_SAVED_TITLE));
        EXPECT_EQ(title->text(), "Your merged PDF file has been saved successfully!");
        EXPECT_TRUE(title->font().bold());
        EXPECT_FALSE(
            static_cast<QLabel*>(d->GetDlgItem(CSavedMergeDlg::IDC_STATIC))->font().bold());
        auto* icon = static_cast<QLabel*>(d->GetDlgItem(CSavedMergeDlg::IDC_SAVED_ICON));
        EXPECT_FALSE(icon->pixmap().isNull());
        // The pixel at (16, 16) must not be fully transparent, so the icon is not an empty image.
        EXPECT_FALSE(icon->pixmap().toImage().pixelColor(16, 16).alpha() == 0);
        auto* open = static_cast<QPushButton*>(d->GetDlgItem(CSavedMergeDlg::IDOK));
        EXPECT_EQ(open->text(), "Open merged file");
        EXPECT_TRUE(open->isDefault());
        EXPECT_EQ(static_cast<QPushButton*>(d->GetDlgItem(CSavedMergeDlg::IDYES))->text(),
                  "Show containing folder");
        EXPECT_EQ(static_cast<QPushButton*>(d->GetDlgItem(CSavedMergeDlg::IDCANCEL))->text(),
                  "Done");
        // Escape must act like Done.
        if (c.escape)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            static_cast<QPushButton*>(d->GetDlgItem(c.answer))->click();
    });
    Save(driver);

    const QString out = dir.file("out.pdf");
    EXPECT_TRUE(QFile::exists(out));
    // Done and Escape both expect no shell call.
    std::vector<QString> expected;
    if (c.expectedShellCall == 1)
        expected = {out};
    else if (c.expectedShellCall == 2)
        expected = {dir.path()};
    EXPECT_EQ(shellCalls, expected);
}

// The template's rectangles were made for a narrower font than the one
// here; every text must still be shown whole, inside the dialog.
TEST(CSavedMergeDlg, ShowsEveryTextWhole)
{
    CSavedMergeDlg dlg;
    const QRect client(QPoint(0, 0), dlg.size());
    for (int id : {CSavedMergeDlg::IDC_SAVED_TITLE, CSavedMergeDlg::IDC_STATIC}) {
        auto* label = static_cast<QLabel*>(dlg.GetDlgItem(id));
        // At least its preferred width, so the text is not cut.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_TRUE(client.contains(label->geometry())) << label->text().toStdString();
    }
    for (int id : {CSavedMergeDlg::IDOK, CSavedMergeDlg::IDYES, CSavedMergeDlg::IDCANCEL}) {
        auto* button = static_cast<QPushButton*>(dlg.GetDlgItem(id));
        // Strictly wider than the text alone, leaving room for the button's frame.
        EXPECT_GT(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString();
        EXPECT_TRUE(client.contains(button->geometry())) << button->text().toStdString();
    }
}

// The Escape case leaves answer at 0, since it presses a key instead of a button.
INSTANTIATE_TEST_SUITE_P(
    Save, CompletionTest,
    ::testing::Values(CompletionCase{"OpenMergedFile", CSavedMergeDlg::IDOK, false, 1},
                      CompletionCase{"ShowContainingFolder", CSavedMergeDlg::IDYES, false, 2},
                      CompletionCase{"Done", CSavedMergeDlg::IDCANCEL, false, 0},
                      CompletionCase{"Escape", 0, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
