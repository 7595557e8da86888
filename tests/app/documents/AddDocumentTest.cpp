// Adding files and folders to the document list: the open and
// copying-permission prompts, refusals, sharing of one open file, Add File
// and Add Folder with their dialogs.
#include "tests/app/support/AppTestWindow.h"
#include "tests/app/support/DocTestHelpers.h"
#include "tests/support/PdfDamaged.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include "app/common/AppSettings.h"
#include "app/documents/CDoc.h"
#include "app/documents/CFolderBrowserDialog.h"
#include "app/documents/FolvaneInstance.h"
#include "app/merge/MergeJob.h"
#include "app/startup/CFolvaneApp.h"

#include "platform/pdfsdk/IPdfDocumentInfo.h"
#include "platform/pdfsdk/SdkClassIds.h"
#include "platform/pdfsdk/SdkFactory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using doctest::CannotOpen;
using doctest::ExpectErrorBox;
using doctest::ExpectPasswordPrompt;
using testsupport::DialogDriver;
using testsupport::PdfEncryption;
using testsupport::PdfFixture;
using testsupport::TempDir;
using testsupport::WritePdf;

namespace {

QString OpenPrompt(const QString& name)
{
    // Title of the open-password prompt; it names the file without its folder.
    return "Enter Password for " + name;
}

QString CopyPrompt(const QString& name)
{
    // Title of the prompt asking for the password that grants copying permission; it names the
    // file without its folder.
    return "Enter password for copying permission of file " + name;
}

// Confirms a file dialog once the driver's answer has returned and the
// dialog's own queued updates have run; a dialog that the file dialog opens
// in turn (say, "file not found") then meets the driver instead of hanging.
void AcceptLater(QDialog* dlg)
{
    // Queued with dlg as context, so the accept is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dlg, [dlg] { dlg->accept(); });
}

class AddDocumentTest : public ::testing::Test
{
protected:
    // Writes an unencrypted PDF with the given page count; letter picks the fixture's content, so
    // documents can be told apart.
    QString Plain(const QString& name, int pages, char letter = 'A')
    {
        PdfFixture f;
        f.letter = letter;
        f.pages = pages;
        return WritePdf(dir.file(name), f);
    }

    TempDir dir;
    ScopedAppWindow app;
};

TEST_F(AddDocumentTest, PlainFileIsListedWithAllPagesChosenAndAnnounced)
{
    const QString path = Plain("plain.pdf", 3);
    ASSERT_TRUE(theApp.AddDocument(path));

    ASSERT_EQ(theApp.g_docs.size(), 1u);
    CDoc* doc = theApp.g_docs[0];
    EXPECT_EQ(doc->m_path, path);
    EXPECT_TRUE(doc->m_include);
    // Chosen pages are formatted 1-based and inclusive: all three pages give "1-3".
    EXPECT_EQ(doc->m_pages.FormatPageRanges(), "1-3");
    EXPECT_EQ(doc->GetPageCount(), 3);
    EXPECT_EQ(doc->GetSelectedPageCount(), 3);
    ASSERT_NE(doc->m_pInstance, nullptr);
    // An unencrypted file keeps an empty password.
    EXPECT_TRUE(doc->m_pInstance->GetPassword().isEmpty());
    // Page 1 of fixture A is 201 x 400 points.
    EXPECT_NEAR(doc->GetPageRatio(1), 201.0 / 400.0, 1e-9);
    // Rendered once with the second argument true. The later call with false returns the same
    // pointer, so callers must not free or keep the image beyond the cache's life.
    const QImage* bitmap = doc->GetPageBitmap(1, true);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap, doc->GetPageBitmap(1, false)) << "the cached bitmap is lent out";

    // Adding sends exactly one notification, EVENT_DOC_ADDED. Its data is the new document, which
    // is already in g_docs when the notification arrives.
    ASSERT_EQ(app.window.records.size(), 1u);
    EXPECT_EQ(app.window.records[0].event, EVENT_DOC_ADDED);
    EXPECT_EQ(app.window.records[0].data, doc);
    EXPECT_TRUE(app.window.records[0].docInList);
}

TEST_F(AddDocumentTest, FileThatCannotBeOpenedIsRefusedWithItsFullPath)
{
    const QString missing = dir.file("missing.pdf");
    const QString garbage = testsupport::WriteGarbagePdf(dir.file("garbage.pdf"), true);
    // A folder whose name ends in .pdf.
    const QString folder = dir.mkdir("folder.pdf");
    // Cut so that the renderer's repair finds no page.
    const QString cut = testsupport::WriteCutCompressedPdf(dir.file("cut.pdf"), 3, 30);
    // Each path must raise exactly one error box naming the full path, and must leave the list as
    // it was.
    for (const QString& path : {missing, garbage, folder, cut}) {
        SCOPED_TRACE(path.toStdString());
        DialogDriver driver;
        ExpectErrorBox(driver, CannotOpen(path));
        EXPECT_FALSE(theApp.AddDocument(path));
        EXPECT_TRUE(driver.allAnswered());
    }
    EXPECT_TRUE(theApp.g_docs.empty());
    // Refused files send no notification.
    EXPECT_TRUE(app.window.records.empty());
}

// A named pipe (or device) called *.pdf is no file: reading it would wait for
// a writer that never comes and freeze the window. It is refused like any
// file that cannot be opened, without waiting.
TEST_F(AddDocumentTest, NamedPipeIsRefusedWithoutWaitingForAWriter)
{
    const QString fifo = dir.file("pipe.pdf");
    // mkfifo returns 0 on success; 0600 gives read and write to the owner only.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Bounded wait: should the open block on the pipe, a writer comes after a
    // while and closes at once, so the reader sees an empty file and the test
    // fails instead of hanging.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool hadToUnblock = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // wait_for returns true as soon as finished is set. Otherwise, every 5 seconds, the write
        // end is opened without blocking. Under POSIX that open succeeds only while some reader
        // has the pipe open, which is when AddDocument is stuck on it.
        while (!done.wait_for(lock, std::chrono::seconds(5), [&] { return finished; })) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                // Recorded so the test fails even though the stuck read was released.
                hadToUnblock = true;
                ::close(fd);
            }
        }
    });

    DialogDriver driver;
    ExpectErrorBox(driver, CannotOpen(fifo));
    EXPECT_FALSE(theApp.AddDocument(fifo));
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock so the watchdog's predicate sees it; the notify then wakes the thread
        // at once instead of after up to 5 seconds.
        finished = true;
    }
    done.notify_one();
    // Joined before hadToUnblock is read, so the flag is no longer being written.
    watchdog.join();
    EXPECT_FALSE(hadToUnblock) << "opening the pipe waited for a writer";
    EXPECT_TRUE(driver.allAnswered());
    EXPECT_TRUE(theApp.g_docs.empty());
}

TEST_F(AddDocumentTest, FileWithoutPagesIsListedWithNothingChosen)
{
    // A PDF whose page tree holds no pages is still accepted.
    const QString path = testsupport::WriteEmptyPageTreePdf(dir.file("empty.pdf"));
    ASSERT_TRUE(theApp.AddDocument(path));
    ASSERT_EQ(theApp.g_docs.size(), 1u);
    CDoc* doc = theApp.g_docs[0];
    EXPECT_EQ(doc->GetPageCount(), 0);
    EXPECT_EQ(doc->GetSelectedPageCount(), 0);
    // No pages formats as an empty string.
    EXPECT_EQ(doc->m_pages.FormatPageRanges(), "");
}

TEST_F(AddDocumentTest, SameFileTwiceSharesTheInstanceWithoutAskingAgain)
{
    PdfFixture f;
    f.pages = 2;
    // R6 encryption with distinct user and owner passwords, so opening needs usr.
    f.encryption = PdfEncryption::R6;
    f.userPassword = "usr";
    f.ownerPassword = "own";
    const QString path = WritePdf(dir.file("locked.pdf"), f);
    {
        DialogDriver driver;
        // The only prompt answered is the open prompt, with usr.
        ExpectPasswordPrompt(driver, OpenPrompt("locked.pdf"), QString("usr"));
        ASSERT_TRUE(theApp.AddDocument(path));
        EXPECT_TRUE(driver.allAnswered());
    }
    // No driver now: any prompt would fail the test.
    ASSERT_TRUE(theApp.AddDocument(path));
    ASSERT_EQ(theApp.g_docs.size(), 2u);
    CDoc* first = theApp.g_docs[0];
    CDoc* second = theApp.g_docs[1];
    EXPECT_NE(first, second);
    // Both documents point to one instance, which holds the password given once.
    EXPECT_EQ(first->m_pInstance, second->m_pInstance);
    EXPECT_EQ(app.window.Codes(), (std::vector<int>{EVENT_DOC_ADDED, EVENT_DOC_ADDED}));

    // After the first document goes, the shared instance still serves the second: its page count,
    // page ratios and merge password all remain.
    theApp.RemoveDocument(first);
    ASSERT_EQ(theApp.g_docs.size(), 1u);
    EXPECT_EQ(second->GetPageCount(), 2);
    EXPECT_GT(second->GetPageRatio(2), 0.0);
    EXPECT_EQ(second->GetMergeSource().sourcePassword, "usr");
}

// The password road of one file: the prompts it shows, in order, with their
// answers (nullopt cancels), and the outcome.
struct Prompt
{
    bool copyPrompt; // prompt 212, else the open password prompt 205
    std::optional<QString> answer;
};

struct PasswordCase
{
    const char* name;
    PdfEncryption encryption;
    const char* userPassword;
    const char* ownerPassword;
    bool allowCopy;
    std::vector<Prompt> prompts;
    // Whether AddDocument returns true; when false, an error box is expected after the prompts.
    bool added;
    const char* keptPassword; // the instance's password when added
};

class PasswordRoadTest : public AddDocumentTest, public ::testing::WithParamInterface<PasswordCase>
{};

TEST_P(PasswordRoadTest, PromptsAndOutcome)
{
    const PasswordCase& c = GetParam();
    PdfFixture f;
    f.pages = 2;
    f.encryption = c.encryption;
    f.userPassword = c.userPassword;
    f.ownerPassword = c.ownerPassword;
    f.allowCopy = c.allowCopy;
    const QString path = WritePdf(dir.file("doc.pdf"), f);

    DialogDriver driver;
    // Prompts are expected in order: each must show the next title and gets its answer, nullopt
    // meaning cancel.
    for (const Prompt& p : c.prompts)
        ExpectPasswordPrompt(driver, p.copyPrompt ? CopyPrompt("doc.pdf") : OpenPrompt("doc.pdf"),
                             p.answer);
    // A refusal ends with the cannot-open box after all the prompts.
    if (!c.added)
        ExpectErrorBox(driver, CannotOpen(path));

    EXPECT_EQ(theApp.AddDocument(path), c.added);
    // The count shows how far the prompt sequence got when one was missing.
    EXPECT_TRUE(driver.allAnswered()) << driver.answeredCount() << " dialogs answered";
    if (!c.added) {
        EXPECT_TRUE(theApp.g_docs.empty());
        EXPECT_TRUE(app.window.records.empty());
        return;
    }
    ASSERT_EQ(theApp.g_docs.size(), 1u);
    // The password kept is the one that opened the file with copying allowed: the owner password
    // whenever copying needed it, otherwise the user password.
    EXPECT_EQ(theApp.g_docs[0]->m_pInstance->GetPassword(), c.keptPassword);
    // Both pages of the two-page fixture are chosen.
    EXPECT_EQ(theApp.g_docs[0]->GetSelectedPageCount(), 2);
}

// An empty optional: the prompt is cancelled.
const std::optional<QString> kCancel;

// A wrong password is not asked again: one prompt, then the error box. The user password given
// again at the copy prompt does not grant copying. The owner password given at the open prompt
// grants it, so no copy prompt follows.
INSTANTIATE_TEST_SUITE_P(Cases, PasswordRoadTest,
                         ::testing::Values(
                             // Open password only.
                             PasswordCase{"OpenPasswordRight",
                                          PdfEncryption::R6,
                                          "usr",
                                          "own",
                                          true,
                                          {{false, QString("usr")}},
                                          true,
                                          "usr"},
                             PasswordCase{"OpenPasswordCancelled",
                                          PdfEncryption::R6,
                                          "usr",
                                          "own",
                                          true,
                                          {{false, kCancel}},
                                          false,
                                          ""},
                             PasswordCase{"OpenPasswordWrongIsAskedOnce",
                                          PdfEncryption::R6,
                                          "usr",
                                          "own",
                                          true,
                                          {{false, QString("nope")}},
                                          false,
                                          ""},
                             // Copying restricted, no open password.
                             PasswordCase{"CopyPasswordRight",
                                          PdfEncryption::R6,
                                          "",
                                          "own",
                                          false,
                                          {{true, QString("own")}},
                                          true,
                                          "own"},
                             PasswordCase{"CopyPasswordRightOlderEncryption",
                                          PdfEncryption::R4Aes,
                                          "",
                                          "own",
                                          false,
                                          {{true, QString("own")}},
                                          true,
                                          "own"},
                             PasswordCase{"CopyPasswordCancelled",
                                          PdfEncryption::R6,
                                          "",
                                          "own",
                                          false,
                                          {{true, kCancel}},
                                          false,
                                          ""},
                             PasswordCase{"CopyPasswordWrong",
                                          PdfEncryption::R6,
                                          "",
                                          "own",
                                          false,
                                          {{true, QString("nope")}},
                                          false,
                                          ""},
                             // Copying restricted behind an open password: knowing the open
                             // password is not enough to merge the pages.
                             PasswordCase{"OpenThenCopyPassword",
                                          PdfEncryption::R6,
                                          "usr",
                                          "own",
                                          false,
                                          {{false, QString("usr")}, {true, QString("own")}},
                                          true,
                                          "own"},
                             PasswordCase{"OpenThenCopyPasswordCancelled",
                                          PdfEncryption::R6,
                                          "usr",
                                          "own",
                                          false,
                                          {{false, QString("usr")}, {true, kCancel}},
                                          false,
                                          ""},
                             PasswordCase{"OpenPasswordGivenAgainAsCopyPassword",
                                          PdfEncryption::R6,
                                          "usr",
                                          "own",
                                          false,
                                          {{false, QString("usr")}, {true, QString("usr")}},
                                          false,
                                          ""},
                             PasswordCase{"OwnerPasswordAsOpenPasswordNeedsNoCopyPrompt",
                                          PdfEncryption::R6,
                                          "usr",
                                          "own",
                                          false,
                                          {{false, QString("own")}},
                                          true,
                                          "own"}),
                         [](const ::testing::TestParamInfo<PasswordCase>& info) {
                             // Each case's name becomes its test name, so names must stay unique
                             // and made of letters and digits.
                             return info.param.name;
                         });

TEST_F(AddDocumentTest, ProbeAnswersForThePasswordGiven)
{
    PdfFixture f;
    f.encryption = PdfEncryption::R6;
    f.userPassword = "usr";
    f.ownerPassword = "own";
    f.allowCopy = false;
    const QString restricted = WritePdf(dir.file("r.pdf"), f);
    const QString plain = Plain("p.pdf", 1);

    // Whether copying is still restricted when the file is opened with the given password: yes
    // with the user password, no with the owner password, and no for a plain file.
    EXPECT_TRUE(ProbeCopyProtection(restricted, "usr"));
    EXPECT_FALSE(ProbeCopyProtection(restricted, "own"));
    EXPECT_FALSE(ProbeCopyProtection(plain));
    // The probe failing (here: no such file) never refuses a file.
    EXPECT_FALSE(ProbeCopyProtection(dir.file("none.pdf")));
}

// A document-information object that fails in the given step.
class FailingDocumentInfo : public pdfsdk::SdkObjectOf<pdfsdk::IPdfDocumentInfo>
{
public:
    // failingStep 1 fails the load with E_FAIL, 2 fails the copy question with E_UNEXPECTED and 3
    // throws from the load; any other value succeeds.
    explicit FailingDocumentInfo(int failingStep) : m_failingStep(failingStep) {}
    pdfsdk::HRESULT LoadFromFile(const QString&, const QString&) override
    {
        if (m_failingStep == 1)
            return pdfsdk::E_FAIL;
        if (m_failingStep == 3)
            throw std::runtime_error("broken SDK");
        return pdfsdk::S_OK;
    }
    pdfsdk::HRESULT IsCopyRestricted(bool& restricted) override
    {
        // restricted is true even when the call fails, so the expected false from the probe shows
        // it goes by the returned code, not by this value.
        restricted = true;
        return m_failingStep == 2 ? pdfsdk::E_UNEXPECTED : pdfsdk::S_OK;
    }

private:
    int m_failingStep;
};

// Without an answer from the SDK a copy-restricted file is taken as it is:
// no copying-permission prompt, no refusal.
TEST_F(AddDocumentTest, FailingSdkNeverRefusesAFile)
{
    PdfFixture f;
    f.encryption = PdfEncryption::R6;
    f.ownerPassword = "own";
    f.allowCopy = false;
    const QString path = WritePdf(dir.file("r.pdf"), f);

    // Four ways the SDK can fail: class not registered, load failing, the restriction question
    // failing, and an exception thrown from the load.
    const std::pair<const char*, pdfsdk::SdkCreator> sdks[] = {
        {"class missing",
         [](std::shared_ptr<pdfsdk::SdkObject>&) { return pdfsdk::REGDB_E_CLASSNOTREG; }},
        {"load fails",
         [](std::shared_ptr<pdfsdk::SdkObject>& out) {
             out = std::make_shared<FailingDocumentInfo>(1);
             return pdfsdk::S_OK;
         }},
        {"question fails",
         [](std::shared_ptr<pdfsdk::SdkObject>& out) {
             out = std::make_shared<FailingDocumentInfo>(2);
             return pdfsdk::S_OK;
         }},
        {"throws",
         [](std::shared_ptr<pdfsdk::SdkObject>& out) {
             out = std::make_shared<FailingDocumentInfo>(3);
             return pdfsdk::S_OK;
         }},
    };
    for (const auto& [name, creator] : sdks) {
        SCOPED_TRACE(name);
        // stand lives for one pass of the loop, so each case installs its own creator for the
        // document-information class.
        pdfsdk::ScopedSdkClass stand(pdfsdk::CLSID_PdfDocumentInfo, creator);
        EXPECT_FALSE(ProbeCopyProtection(path));
        // There is no driver, so a copying-permission prompt would fail the test; the file is
        // added as it is.
        EXPECT_TRUE(theApp.AddDocument(path));
        // Cleared so the next pass starts with an empty list.
        theApp.OnClearAll();
    }
}

TEST_F(AddDocumentTest, MergeSourceCarriesPathPasswordAndPresence)
{
    const QString path = Plain("m.pdf", 1);
    ASSERT_TRUE(theApp.AddDocument(path));
    CDoc* doc = theApp.g_docs[0];
    MergeSource source = doc->GetMergeSource();
    EXPECT_EQ(source.sourcePath, path);
    EXPECT_TRUE(source.sourcePassword.isEmpty());
    EXPECT_TRUE(source.valid);
    // valid reflects the file on disk when asked: once the file is deleted, a fresh GetMergeSource
    // reports it invalid.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(doc->GetMergeSource().valid);
}

// Add Folder: only the PDF files directly inside, in name order ignoring
// case; a file that fails does not stop the others.
TEST_F(AddDocumentTest, AddFolderTakesThePdfFilesOfTheFolderOnly)
{
    const QString folder = dir.mkdir("in");
    // An upper-case extension counts as PDF.
    Plain("in/B.PDF", 2, 'B');
    Plain("in/a.pdf", 1, 'A');
    // Named like a PDF but not one: it causes the single error box. It sorts between a.pdf and
    // B.PDF when case is ignored.
    dir.write("in/Ab.pdf", "not a pdf");
    dir.write("in/c.txt", "text");
    dir.mkdir("in/sub");
    // Inside a subfolder, so it is not taken.
    Plain("in/sub/d.pdf", 1, 'D');
    dir.mkdir("in/e.pdf"); // a folder, not a file

    DialogDriver driver;
    ExpectErrorBox(driver, CannotOpen(folder + "/Ab.pdf"));
    EXPECT_TRUE(theApp.AddFolder(folder));
    EXPECT_TRUE(driver.allAnswered());

    ASSERT_EQ(theApp.g_docs.size(), 2u);
    // a.pdf before B.PDF shows that case is ignored; a plain character order would put B first,
    // since 'B' is below 'a'.
    EXPECT_EQ(theApp.g_docs[0]->m_path, folder + "/a.pdf");
    EXPECT_EQ(theApp.g_docs[1]->m_path, folder + "/B.PDF");
    EXPECT_EQ(app.window.Codes(), (std::vector<int>{EVENT_DOC_ADDED, EVENT_DOC_ADDED}));
}

// Only regular files, links followed: a link that leads nowhere, a named
// pipe or a link to a folder is passed over without a message.
TEST_F(AddDocumentTest, AddFolderTakesRegularFilesOnlyLinksFollowed)
{
    const QString folder = dir.mkdir("in");
    dir.mkdir("elsewhere");
    const QString real = Plain("elsewhere/real.pdf", 1, 'R');
    Plain("in/a.pdf", 1, 'A');
    // b-link leads to a real PDF outside the folder; c-dangling leads nowhere, d-folder-link leads
    // to a folder and e-pipe is a named pipe.
    ASSERT_TRUE(QFile::link(real, folder + "/b-link.pdf"));
    ASSERT_TRUE(QFile::link(dir.file("gone.pdf"), folder + "/c-dangling.pdf"));
    ASSERT_TRUE(QFile::link(dir.mkdir("sub"), folder + "/d-folder-link.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/e-pipe.pdf").constData(), 0600), 0);

    DialogDriver driver; // no message expected
    EXPECT_TRUE(theApp.AddFolder(folder));
    EXPECT_TRUE(driver.allAnswered());
    ASSERT_EQ(theApp.g_docs.size(), 2u);
    EXPECT_EQ(theApp.g_docs[0]->m_path, folder + "/a.pdf");
    // The link's own path is listed, not the path it leads to.
    EXPECT_EQ(theApp.g_docs[1]->m_path, folder + "/b-link.pdf");
}

TEST_F(AddDocumentTest, AddFolderOnEmptyOrMissingFolderAddsNothingAndShowsNothing)
{
    // Both calls return true: finding nothing to add is not a failure.
    EXPECT_TRUE(theApp.AddFolder(dir.mkdir("empty")));
    EXPECT_TRUE(theApp.AddFolder(dir.file("missing")));
    EXPECT_TRUE(theApp.g_docs.empty());
    EXPECT_TRUE(app.window.records.empty());
}

TEST_F(AddDocumentTest, AddFileOffersPdfFirstAndAddsEveryChosenFileInOrder)
{
    const QString one = Plain("one.pdf", 1, 'A');
    const QString two = Plain("two.pdf", 2, 'B');
    DialogDriver driver;
    // The order in which the dialog hands out a multiple selection is its
    // own; what it handed out is recorded as it is confirmed.
    QStringList returned;
    driver.expect<QFileDialog>([&](QFileDialog* dlg) {
        // The dialog must allow several existing files, use Qt's own widgets, and offer the PDF
        // filter first and selected, with pdf as the default suffix.
        EXPECT_EQ(dlg->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_TRUE(dlg->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dlg->nameFilters(), (QStringList{"PDF Files (*.pdf)", "All Files (*)"}));
        EXPECT_EQ(dlg->selectedNameFilter(), "PDF Files (*.pdf)");
        EXPECT_EQ(dlg->defaultSuffix(), "pdf");
        // filesSelected carries the list the dialog hands out on accept; it is kept to compare
        // with the order of g_docs.
        QObject::connect(dlg, &QFileDialog::filesSelected,
                         [&](const QStringList& files) { returned = files; });
        dlg->setDirectory(dir.path());
        // Two quoted names in the file name field select both files.
        dlg->selectFile("\"two.pdf\" \"one.pdf\"");
        AcceptLater(dlg);
    });
    theApp.OnAddFile();
    EXPECT_TRUE(driver.allAnswered());
    ASSERT_EQ(returned.size(), 2);
    // Compared as sets, because the order of a multiple selection is up to the dialog.
    EXPECT_EQ(QSet<QString>(returned.begin(), returned.end()), (QSet<QString>{one, two}));
    ASSERT_EQ(theApp.g_docs.size(), 2u);
    // Documents are added in exactly the order the dialog handed the files out.
    EXPECT_EQ(theApp.g_docs[0]->m_path, returned[0]);
    EXPECT_EQ(theApp.g_docs[1]->m_path, returned[1]);
}

// The names the open dialog lists in the folder it shows, once its model
// has read the folder (it reads in the background).
QStringList ListedNames(QFileDialog* dlg, const QString& expected)
{
    // listView is the object name of the file list inside Qt's own dialog; without it nothing is
    // listed.
    auto* view = dlg->findChild<QListView*>("listView");
    if (!view || !view->model())
        return {};
    auto names = [view] {
        QStringList listed;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            listed << view->model()->index(row, 0, root).data().toString();
        return listed;
    };
    (void)QTest::qWaitFor([&] { return names().contains(expected); }, 5000);
    return names();
}

TEST_F(AddDocumentTest, AddFileDialogListsThePdfFilesOfItsFolder)
{
    dir.write("shown/notes.txt", "text");
    Plain("shown/p.pdf", 1);
    DialogDriver driver;
    QStringList listed;
    driver.expect<QFileDialog>([&](QFileDialog* dlg) {
        dlg->setDirectory(dir.file("shown"));
        listed = ListedNames(dlg, "p.pdf");
        // Rejected, so OnAddFile adds nothing.
        dlg->reject();
    });
    theApp.OnAddFile();
    EXPECT_TRUE(driver.allAnswered());
    // The PDF filter is selected: the text file is not shown.
    EXPECT_EQ(listed, QStringList{"p.pdf"});
}

TEST_F(AddDocumentTest, AddFileCancelledAddsNothing)
{
    DialogDriver driver;
    driver.expect<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
    theApp.OnAddFile();
    EXPECT_TRUE(driver.allAnswered());
    EXPECT_TRUE(theApp.g_docs.empty());
}

TEST_F(AddDocumentTest, AddFolderStartsAtLastFolderAndStoresTheChoice)
{
    // Commas would make a plain settings value read back as a list.
    const QString start = dir.mkdir("start, here");
    const QString chosen = dir.mkdir("chosen, there");
    Plain("chosen, there/x.pdf", 1);
    // Stored so the dialog should open in this folder.
    WriteAppSetting("LastFolder", start);

    DialogDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Select a folder");
        EXPECT_EQ(dlg->fileMode(), QFileDialog::Directory);
        // Files are listed too; the browser refuses a file itself when it is confirmed.
        EXPECT_FALSE(dlg->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(dlg->directory().absolutePath(), start);
        dlg->setDirectory(chosen);
        AcceptLater(dlg);
    });
    theApp.OnAddFolder();
    EXPECT_TRUE(driver.allAnswered());
    // The chosen folder, comma included, reads back as one string.
    EXPECT_EQ(ReadAppSetting("LastFolder"), chosen);
    ASSERT_EQ(theApp.g_docs.size(), 1u);
    EXPECT_EQ(theApp.g_docs[0]->m_path, chosen + "/x.pdf");
}

TEST_F(AddDocumentTest, AddFolderStoresAFolderWithoutPdfFilesAndCancelStoresNothing)
{
    const QString chosen = dir.mkdir("nothing");
    // Cleared first, so any stored value can only come from this test.
    WriteAppSetting("LastFolder", QString());
    {
        DialogDriver driver;
        driver.expect<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
        theApp.OnAddFolder();
    }
    // Cancelling stores nothing.
    EXPECT_EQ(ReadAppSetting("LastFolder"), "");
    {
        DialogDriver driver;
        driver.expect<QFileDialog>([&](QFileDialog* dlg) {
            dlg->setDirectory(chosen);
            AcceptLater(dlg);
        });
        theApp.OnAddFolder();
    }
    // A folder without PDF files is stored all the same, and nothing is added.
    EXPECT_EQ(ReadAppSetting("LastFolder"), chosen);
    EXPECT_TRUE(theApp.g_docs.empty());
}

TEST_F(AddDocumentTest, FolderBrowserOffersNoWayToMakeAFolder)
{
    dir.mkdir("h");
    WriteAppSetting("LastFolder", dir.file("h"));
    DialogDriver driver;
    driver.expect<QFileDialog>([](QFileDialog* dlg) {
        // ReadOnly is set, and the new-folder button, if the dialog has one, must not be visible.
        EXPECT_TRUE(dlg->testOption(QFileDialog::ReadOnly));
        auto* button = dlg->findChild<QToolButton*>("newFolderButton");
        EXPECT_TRUE(!button || !button->isVisible());
        dlg->reject();
    });
    theApp.OnAddFolder();
    EXPECT_TRUE(driver.allAnswered());
}

TEST_F(AddDocumentTest, FolderBrowserEnablesOkOnlyOnAnExistingFolder)
{
    const QString folder = dir.mkdir("f");
    const QString file = Plain("f/p.pdf", 1);
    // The browser is driven directly through its callback, without being shown.
    CFolderBrowserDialog browser(nullptr, "Select a folder");
    struct
    {
        QString path;
        bool enabled;
    } cases[] = {{folder, true}, {file, false}, {dir.file("missing"), false}, {"", false}};
    for (const auto& c : cases) {
        // Each path is fed in as a selection change.
        BrowseFolderCallback(&browser, BrowseFolderEvent::SelectionChanged, c.path);
        EXPECT_EQ(browser.IsOkEnabled(), c.enabled) << c.path.toStdString();
    }
    // A failed validation on a file answers non-zero.
    EXPECT_NE(BrowseFolderCallback(&browser, BrowseFolderEvent::ValidateFailed, file), 0);
}

TEST_F(AddDocumentTest, FolderBrowserStaysOpenWhenConfirmedOnAFile)
{
    const QString folder = dir.mkdir("g");
    Plain("g/p.pdf", 1);
    DialogDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog* dlg) {
        auto* browser = dynamic_cast<CFolderBrowserDialog*>(dlg);
        ASSERT_NE(browser, nullptr);
        dlg->setDirectory(folder);
        // Lets the dialog's queued updates reach the browser before OK is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(browser->IsOkEnabled()) << "the folder shown is a folder";
        // Typed, as a user would.
        auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        // Set in the name field, as typing would set it.
        edit->setText("p.pdf");
        QCoreApplication::processEvents();
        EXPECT_FALSE(browser->IsOkEnabled()) << "a file is no folder";
        // accept on a file is refused, so the dialog stays visible and reject is what closes it.
        static_cast<QDialog*>(dlg)->accept(); // refused all the same
        EXPECT_TRUE(dlg->isVisible());
        dlg->reject();
    });
    theApp.OnAddFolder();
    EXPECT_TRUE(driver.allAnswered());
    // The refused confirm added no document.
    EXPECT_TRUE(theApp.g_docs.empty());
}

} // namespace
