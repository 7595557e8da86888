/*
 * Drives MergeThroughSdk first against fake splitter and merger classes registered for each test,
 * then against the real SDK on PDF files written here. The fakes log every call as text into a
 * shared Recorder, showing the per-merge temporary folder as TEMP, so a test can compare the whole
 * call sequence. The Recorder also counts creations and live objects, and its fields choose each
 * fake's failure codes. The fake tests cover how entries group into splits, passwords and
 * protection, part-file order, the temporary folder's naming, reuse and removal, and how SDK and
 * file-system failures are raised. The real tests cover page order, links, encryption and what
 * stays open or held afterwards.
 */
#include "app/merge/MergeThroughSdk.h"

#include "platform/pdfsdk/IPdfMerger.h"
#include "platform/pdfsdk/IPdfSplitter.h"
#include "platform/pdfsdk/SdkClassIds.h"
#include "platform/pdfsdk/SdkFactory.h"

#include "tests/support/FreedHeapHole.h"
#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

using namespace pdfsdk;
using namespace testsupport;

namespace {

using Calls = std::vector<std::string>;

// What the fake SDK objects were asked, in order, and how they answer.
struct Recorder
{
    Calls calls;
    // Counts creation requests, failed ones included.
    int created = 0;
    std::string creations; // the classes asked for, in order
    // Fakes constructed minus fakes destroyed; 0 after a merge means it released every SDK object,
    // even when it threw.
    int alive = 0;
    // Answer of the split call with this index (from 0); by default one part
    // file, made in the folder.
    std::function<HRESULT(int call, const QString& folder, SdkArray& files)> split;
    HRESULT mergeResult = S_OK;
    HRESULT splitterCreation = S_OK;
    HRESULT mergerCreation = S_OK;
    bool splitterLacksInterface = false;
    QString tempRoot;

    // Folder names carry the clock, so a folder directly under tempRoot named drelmont_ plus
    // digits (say drelmont_123) is shown as TEMP. Any other folder is shown as it is.
    QString Show(const QString& folder) const
    {
        static const QRegularExpression temp("^drelmont_[0-9]+$");
        const QFileInfo info(folder);
        if (info.absolutePath() == QFileInfo(tempRoot).absoluteFilePath() &&
            temp.match(info.fileName()).hasMatch())
            return "TEMP";
        return folder;
    }
};

class FakeSplitter : public SdkObjectOf<IPdfSplitter>
{
public:
    explicit FakeSplitter(Recorder& r) : m_r(r) { ++m_r.alive; }
    ~FakeSplitter() override { --m_r.alive; }

    HRESULT SetSplitOption(std::int32_t option) override
    {
        m_r.calls.push_back("SetSplitOption " + std::to_string(option));
        return E_FAIL; // not looked at
    }

    HRESULT SplitPages(const QString& source, const QString& pages, const QString& folder,
                       const QString& password, SdkArray& files) override
    {
        m_r.calls.push_back(QString("SplitPages %1 %2 %3 pw=%4")
                                .arg(source, pages, m_r.Show(folder), password)
                                .toStdString());
        // Counts calls on this splitter object from 0; the count names the default part file, so
        // the parts come out as part0, part1 and so on.
        const int call = m_calls++;
        if (m_r.split)
            return m_r.split(call, folder, files);
        // By default each split produces one empty part file, appended to whatever the array
        // already holds.
        files.elements.append(MakePart(folder, call));
        return S_OK;
    }

    // A real file is made, so the failure cases can count the part files left in the folder.
    static QString MakePart(const QString& folder, int call)
    {
        const QString path = QDir(folder).filePath(QString("part%1.pdf").arg(call));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

private:
    Recorder& m_r;
    int m_calls = 0;
};

class FakeMerger : public SdkObjectOf<IPdfMerger>
{
public:
    explicit FakeMerger(Recorder& r) : m_r(r) { ++m_r.alive; }
    ~FakeMerger() override { --m_r.alive; }

    HRESULT SetOutputProtection(const SdkProtection& p) override
    {
        // Each permission shows as its letter when allowed and as '-' when denied, in the order P,
        // A, F, C.
        m_r.calls.push_back(QString("SetOutputProtection user=%1 owner=%2 allow=%3%4%5%6")
                                .arg(p.userPassword, p.ownerPassword)
                                .arg(p.allowPrinting ? "P" : "-", p.allowAnnotation ? "A" : "-",
                                     p.allowFillingForms ? "F" : "-", p.allowCopying ? "C" : "-")
                                .toStdString());
        return S_OK;
    }

    HRESULT MergeFiles(const std::optional<SdkArray>& files, const QString& output) override
    {
        std::string list = "none";
        // An absent array logs as "none". A present one must be zero-based, typed as variants and
        // hold strings; only file names are logged, because the folder changes with each run.
        if (files) {
            EXPECT_EQ(files->lowerBound, 0);
            EXPECT_EQ(files->elementType, SdkArray::ElementType::Variant);
            QStringList names;
            for (const QVariant& v : files->elements) {
                EXPECT_EQ(v.typeId(), QMetaType::QString);
                names << QFileInfo(v.toString()).fileName();
            }
            list = "[" + names.join(',').toStdString() + "]";
        }
        m_r.calls.push_back("MergeFiles " + list + " " + output.toStdString());
        return m_r.mergeResult;
    }

private:
    Recorder& m_r;
};

// The fake SDK stands in for the real classes while it lives, and the user's
// temporary folder is a private one.
class FakeSdkTest : public ::testing::Test
{
protected:
    // TMPDIR is pointed at tmp before the fake classes are registered. tmp is declared before
    // m_tmp, so its path exists here, and on destruction the classes and variable are restored
    // before tmp goes.
    FakeSdkTest()
        : m_tmp("TMPDIR", tmp.path().toLocal8Bit()),
          m_splitter(CLSID_PdfSplitter,
                     [this](std::shared_ptr<SdkObject>& out) {
                         ++rec.created;
                         rec.creations += "splitter ";
                         // A failed creation returns its code and leaves out empty.
                         if (Failed(rec.splitterCreation))
                             return rec.splitterCreation;
                         // A merger handed out for the splitter class lacks the splitter
                         // interface; the failure cases expect the merge to report E_NOINTERFACE
                         // then.
                         if (rec.splitterLacksInterface)
                             out = std::make_shared<FakeMerger>(rec);
                         else
                             out = std::make_shared<FakeSplitter>(rec);
                         return S_OK;
                     }),
          m_merger(CLSID_PdfMerger, [this](std::shared_ptr<SdkObject>& out) {
              ++rec.created;
              rec.creations += "merger ";
              if (Failed(rec.mergerCreation))
                  return rec.mergerCreation;
              out = std::make_shared<FakeMerger>(rec);
              return S_OK;
          })
    {
        // Lets Show recognise the merge's folders under this root.
        rec.tempRoot = tmp.path();
    }

    QStringList TempFolders() const
    {
        return QDir(tmp.path()).entryList({"drelmont_*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Runs the merge, expecting an SDK error with `code`.
    void ExpectSdkError(const MergeJob& job, HRESULT code)
    {
        try {
            MergeThroughSdk(job);
            ADD_FAILURE() << "no error";
        } catch (const SdkError& e) {
            EXPECT_EQ(e.code(), code) << e.what();
        }
        // Even after the error, every fake the merge made has been released.
        EXPECT_EQ(rec.alive, 0);
    }

    TempDir tmp;
    Recorder rec;

private:
    ScopedEnv m_tmp;
    ScopedSdkClass m_splitter;
    ScopedSdkClass m_merger;
};

// Builds entries with empty passwords, each valid, writing to /out/merged.pdf.
MergeJob Job(std::initializer_list<std::pair<const char*, int>> entries)
{
    MergeJob job = MakeMergeJob("/out/merged.pdf");
    for (const auto& [path, page] : entries)
        job.entries.push_back({path, "", true, page});
    return job;
}

struct GroupingCase
{
    const char* name;
    MergeJob job;
    Calls splits; // "path pages"
    const char* merged;
};

class MergeGrouping : public FakeSdkTest, public ::testing::WithParamInterface<GroupingCase>
{};

// Expects SetSplitOption 1 once, then one SplitPages per run of consecutive entries from the same
// file, then one MergeFiles of the parts in split order.
TEST_P(MergeGrouping, OneSplitPerRunOfOneFile)
{
    const GroupingCase& c = GetParam();
    MergeThroughSdk(c.job);
    Calls expected{"SetSplitOption 1"};
    for (const auto& s : c.splits)
        expected.push_back("SplitPages " + s + " TEMP pw=");
    expected.push_back(std::string("MergeFiles ") + c.merged + " /out/merged.pdf");
    EXPECT_EQ(rec.calls, expected);
    EXPECT_EQ(rec.alive, 0);
}

// A run ends only when the file changes: repeated pages stay in one split (1,2,1,3), and a file
// met again after another gets a new split. Paths differing only in separators ('/' or '\', single
// or doubled) form one run under the first entry's spelling, while letter case separates them.
// Page numbers are written in plain decimal, with no grouping.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeGrouping,
    ::testing::Values(
        GroupingCase{
            "TwoFiles",
            Job({{"/a.pdf", 1}, {"/a.pdf", 2}, {"/a.pdf", 3}, {"/b.pdf", 2}, {"/b.pdf", 5}}),
            {"/a.pdf 1,2,3", "/b.pdf 2,5"},
            "[part0.pdf,part1.pdf]"},
        GroupingCase{"SameFileTwiceSideBySide",
                     Job({{"/a.pdf", 1}, {"/a.pdf", 2}, {"/a.pdf", 1}, {"/a.pdf", 3}}),
                     {"/a.pdf 1,2,1,3"},
                     "[part0.pdf]"},
        GroupingCase{"SameFileAgainAfterAnother",
                     Job({{"/a.pdf", 1}, {"/b.pdf", 1}, {"/a.pdf", 2}}),
                     {"/a.pdf 1", "/b.pdf 1", "/a.pdf 2"},
                     "[part0.pdf,part1.pdf,part2.pdf]"},
        GroupingCase{
            "SeparatorsAlike",
            Job({{"/d/x.pdf", 1}, {"\\d\\x.pdf", 2}, {"/d//x.pdf", 3}, {"//d\\/x.pdf", 4}}),
            {"/d/x.pdf 1,2,3,4"},
            "[part0.pdf]"},
        GroupingCase{"LetterCaseCounts",
                     Job({{"/d/x.pdf", 1}, {"/d/X.pdf", 2}, {"/D/x.pdf", 3}}),
                     {"/d/x.pdf 1", "/d/X.pdf 2", "/D/x.pdf 3"},
                     "[part0.pdf,part1.pdf,part2.pdf]"},
        GroupingCase{"PlainDecimal",
                     Job({{"/a.pdf", 9}, {"/a.pdf", 10}, {"/a.pdf", 1000}, {"/a.pdf", 1234567}}),
                     {"/a.pdf 9,10,1000,1234567"},
                     "[part0.pdf]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakeSdkTest, PasswordsAndProtectionReachTheSdk)
{
    MergeJob job = MakeMergeJob("/out.pdf");
    // The run of /c.pdf carries copy-c, although its first entry has no password.
    job.entries = {{"/a.pdf", "", true, 1},
                   {"/b.pdf", "open-b", true, 1},
                   {"/b.pdf", "open-b", true, 2},
                   {"/c.pdf", "", true, 4},
                   {"/c.pdf", "copy-c", true, 5}};
    job.protect = true;
    job.userPassword = "u";
    job.ownerPassword = "o";
    job.restrictPrinting = true;
    job.restrictCopying = true;
    MergeThroughSdk(job);
    // Restricting printing and copying denies P and C; protection is set after every split and
    // before the merge.
    EXPECT_EQ(rec.calls,
              (Calls{"SetSplitOption 1", "SplitPages /a.pdf 1 TEMP pw=",
                     "SplitPages /b.pdf 1,2 TEMP pw=open-b", "SplitPages /c.pdf 4,5 TEMP pw=copy-c",
                     "SetOutputProtection user=u owner=o allow=-AF-",
                     "MergeFiles [part0.pdf,part1.pdf,part2.pdf] /out.pdf"}));

    // The passwords alone protect nothing without the request.
    rec.calls.clear();
    job.protect = false;
    MergeThroughSdk(job);
    // With protect false there are five calls, without SetOutputProtection, though the passwords
    // remain set.
    EXPECT_EQ(rec.calls.size(), 5u);
    EXPECT_EQ(rec.calls.back().rfind("MergeFiles ", 0), 0u);
}

TEST_F(FakeSdkTest, PartFilesInTheOrderTheSplitsNameThem)
{
    rec.split = [](int call, const QString& folder, SdkArray& files) {
        // The merger still sees a zero-based array, so the lower bound the split reports does not
        // matter.
        files.lowerBound = 3; // any lower bound
        if (call == 0) {
            files.elements = {FakeSplitter::MakePart(folder, 10),
                              FakeSplitter::MakePart(folder, 11)};
        } else if (call == 2) {
            files.elements = {FakeSplitter::MakePart(folder, 12)};
        } // the second call names no file
        return S_OK;
    };
    MergeThroughSdk(Job({{"/a.pdf", 1}, {"/b.pdf", 1}, {"/c.pdf", 1}}));
    // Files from all splits are joined in the order the splits named them; a split that names none
    // contributes nothing.
    EXPECT_EQ(rec.calls.back(), "MergeFiles [part10.pdf,part11.pdf,part12.pdf] /out/merged.pdf");
}

TEST_F(FakeSdkTest, NoPartFileAtAllMergesWithoutArray)
{
    rec.split = [](int, const QString&, SdkArray&) { return S_OK; };
    MergeThroughSdk(Job({{"/a.pdf", 1}, {"/b.pdf", 1}}));
    // With no part file from any split, the merger gets no array at all rather than an empty one.
    EXPECT_EQ(rec.calls.back(), "MergeFiles none /out/merged.pdf");
}

TEST_F(FakeSdkTest, JobWithoutEntriesOnlyMakesTheFolder)
{
    MergeThroughSdk(MakeMergeJob("/out.pdf"));
    EXPECT_TRUE(rec.calls.empty());
    // No SDK object is created for an empty job, yet one folder is made and left in place.
    EXPECT_EQ(rec.created, 0);
    EXPECT_EQ(TempFolders().size(), 1);
}

TEST_F(FakeSdkTest, TemporaryFolderIsNamedAfterTheTimeAndRemovedAfterSuccess)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    MergeThroughSdk(MakeMergeJob("/out.pdf"));
    // The pause keeps the two merges in different milliseconds, so they make two folders.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    MergeThroughSdk(MakeMergeJob("/out.pdf"));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const QStringList folders = TempFolders();
    ASSERT_EQ(folders.size(), 2);
    for (const QString& name : folders) {
        bool ok = false;
        const qint64 ms = name.mid(QString("drelmont_").size()).toLongLong(&ok);
        EXPECT_TRUE(ok) << name.toStdString();
        EXPECT_GE(ms, before);
        EXPECT_LE(ms, after);
    }
    for (const QString& name : folders)
        QDir(tmp.file(name)).removeRecursively();

    // A merge that splits and succeeds removes its folder, part files included.
    MergeThroughSdk(Job({{"/a.pdf", 1}}));
    EXPECT_TRUE(TempFolders().isEmpty());
}

TEST_F(FakeSdkTest, FolderLeftByAnEarlierMergeIsReused)
{
    // Folders for the next seconds, as failed merges would have left them.
    constexpr qint64 kAhead = 5000;
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // One folder for each millisecond of the next 5000, so whatever time the merge reads, its
    // folder already exists.
    for (qint64 ms = start; ms < start + kAhead; ++ms)
        ASSERT_TRUE(QDir(tmp.path()).mkdir(QString("drelmont_%1").arg(ms)));

    MergeThroughSdk(Job({{"/a.pdf", 1}}));
    // Once the clock passes the prepared folders, the merge would make a new one, so the count
    // below would prove nothing.
    ASSERT_LT(QDateTime::currentMSecsSinceEpoch(), start + kAhead) << "machine too slow to tell";
    EXPECT_EQ(rec.calls[1], "SplitPages /a.pdf 1 TEMP pw=");
    // The one it used went with its part file; the others stay.
    EXPECT_EQ(TempFolders().size(), kAhead - 1);
}

TEST_F(FakeSdkTest, SdkFailuresCarryTheirCodeAndLeaveTheFolder)
{
    const MergeJob job = Job({{"/a.pdf", 1}, {"/b.pdf", 1}});
    struct Case
    {
        const char* name;
        std::function<void(Recorder&)> arrange;
        HRESULT code;
        Calls calls;
        int parts;             // part files left in the folder
        const char* creations; // the splitter first, then the merger
    } cases[] = {
        {"splitter not created",
         [](Recorder& r) { r.splitterCreation = REGDB_E_CLASSNOTREG; },
         REGDB_E_CLASSNOTREG,
         {},
         0,
         "splitter "},
        {"splitter lacks its interface",
         [](Recorder& r) { r.splitterLacksInterface = true; },
         E_NOINTERFACE,
         {},
         0,
         "splitter "},
        {"merger not created",
         [](Recorder& r) { r.mergerCreation = E_OUTOFMEMORY; },
         E_OUTOFMEMORY,
         {},
         0,
         "splitter merger "},
        {"second split fails",
         [](Recorder& r) {
             r.split = [](int call, const QString& folder, SdkArray& files) {
                 if (call == 1)
                     return E_INVALID_PASSWORD;
                 files.elements = {FakeSplitter::MakePart(folder, call)};
                 return S_OK;
             };
         },
         E_INVALID_PASSWORD,
         {"SetSplitOption 1", "SplitPages /a.pdf 1 TEMP pw=", "SplitPages /b.pdf 1 TEMP pw="},
         1,
         "splitter merger "},
        {"split names no strings",
         [](Recorder& r) {
             r.split = [](int, const QString&, SdkArray& files) {
                 files.elementType = SdkArray::ElementType::Variant;
                 files.elements = {QVariant(QString("/x.pdf"))};
                 return S_OK;
             };
         },
         E_INVALIDARG,
         {"SetSplitOption 1", "SplitPages /a.pdf 1 TEMP pw="},
         0,
         "splitter merger "},
        {"merge fails",
         [](Recorder& r) { r.mergeResult = E_WRITE_FAULT; },
         E_WRITE_FAULT,
         {"SetSplitOption 1", "SplitPages /a.pdf 1 TEMP pw=", "SplitPages /b.pdf 1 TEMP pw=",
          "MergeFiles [part0.pdf,part1.pdf] /out/merged.pdf"},
         2,
         "splitter merger "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : TempFolders())
            QDir(tmp.file(name)).removeRecursively();
        // The fresh recorder is assigned into rec rather than rec being replaced: the class
        // factories reach rec through this. tempRoot is carried over so Show still recognises the
        // folder.
        Recorder fresh;
        fresh.tempRoot = rec.tempRoot;
        rec = fresh;
        // The cases show the order of the merge's steps. The splitter is created first; if that
        // fails, the merger is never asked. Both objects exist before any call is made. A split
        // whose array is typed as variants is rejected with E_INVALIDARG even though it holds a
        // string. Part files already made stay: one after the second split fails, two after the
        // merge fails.
        c.arrange(rec);

        ExpectSdkError(job, c.code);
        EXPECT_EQ(rec.calls, c.calls);
        EXPECT_EQ(rec.creations, c.creations);
        const QStringList folders = TempFolders();
        // Every failure leaves exactly one folder, since only success removes it; the folders were
        // cleared before the case.
        ASSERT_EQ(folders.size(), 1);
        EXPECT_EQ(QDir(tmp.file(folders[0])).entryList(QDir::Files).size(), c.parts);
    }
}

void ExpectFileSystemError(const MergeJob& job, const char* step, std::errc condition)
{
    try {
        MergeThroughSdk(job);
        ADD_FAILURE() << "no error";
    } catch (const std::filesystem::filesystem_error& e) {
        // The message must name the failing step, and the error must carry its code and a path.
        EXPECT_NE(std::string(e.what()).find(step), std::string::npos) << e.what();
        EXPECT_EQ(e.code(), std::make_error_code(condition)) << e.what();
        EXPECT_FALSE(e.path1().empty());
    }
}

TEST_F(FakeSdkTest, FileSystemFailuresAreNamedAfterTheStep)
{
    const MergeJob job = Job({{"/a.pdf", 1}});
    {
        // /proc takes no new folders, not even from root.
        ScopedEnv proc("TMPDIR", QByteArray("/proc"));
        // The nested ScopedEnv overrides the fixture's TMPDIR for this block only.
        ExpectFileSystemError(job, "create_directory", std::errc::no_such_file_or_directory);
    }
    {
        ScopedEnv file("TMPDIR", tmp.write("not-a-folder", "x").toLocal8Bit());
        // A TMPDIR naming a regular file already fails when the temporary directory is looked up,
        // before any folder is made.
        ExpectFileSystemError(job, "temp_directory_path", std::errc::not_a_directory);
    }
    // Both failures come before any SDK object is created, so the file-system steps precede SDK
    // creation.
    EXPECT_EQ(rec.created, 0);
}

// The real SDK, on files made here.
class RealMergeTest : public ::testing::Test
{
protected:
    // TMPDIR points at tmp, so the merge's folders land where TempFolders looks.
    RealMergeTest() : m_tmp("TMPDIR", tmp.path().toLocal8Bit()) {}

    static QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList TempFolders() const
    {
        return QDir(tmp.path()).entryList({"drelmont_*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    TempDir tmp;
    TempDir dir;

private:
    ScopedEnv m_tmp;
};

TEST_F(RealMergeTest, OutputPagesAreTheChosenPagesInOrder)
{
    PdfFixture fa;
    fa.pages = 3;
    fa.linkAndField = true;
    const QString a = WritePdf(dir.file("a.pdf"), fa);
    PdfFixture fb;
    fb.letter = 'B';
    fb.pages = 2;
    fb.rotations = {90, 180};
    fb.encryption = PdfEncryption::R6;
    fb.userPassword = "open";
    fb.ownerPassword = "owner";
    const QString b = WritePdf(dir.file("b.pdf"), fb);
    const QByteArray aBefore = ReadAll(a);
    const QByteArray bBefore = ReadAll(b);

    MergeJob job = MakeMergeJob(dir.file("out.pdf"));
    const MergeSource sa = MakeMergeSource(a);
    const MergeSource sb = MakeMergeSource(b, "open");
    // Ranges are half-open: A1-A3, B2, A2, then B1-B2, seven pages in all.
    AddPageEntries(sa, 1, 4, job);
    AddPageEntries(sb, 2, 3, job);
    AddPageEntries(sa, 2, 3, job);
    AddPageEntries(sb, 1, 3, job);
    MergeThroughSdk(job);

    const PdfInfo out = ReadPdf(job.outputPath);
    ASSERT_TRUE(out.opened) << out.error;
    EXPECT_FALSE(out.encrypted);
    EXPECT_EQ(PageMarks(job.outputPath),
              (std::vector<std::string>{"A1", "A2", "A3", "B2", "A2", "B1", "B2"}));
    // Output page 3 is B2 and page 5 is B1, so each keeps its own rotation (180 and 90).
    EXPECT_EQ(out.pages[3].rotation, 180);
    EXPECT_EQ(out.pages[5].rotation, 90);
    // A1's link to A3 now leads to output page 2, counted from 0, and its form field survives.
    EXPECT_EQ(out.pages[0].linkTarget, 2);
    EXPECT_EQ(out.pages[0].fields, std::vector<std::string>{"fieldA"});
    std::string check;
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, job.outputPath, {}, &check)) << check;
    // The sources are unchanged, the encrypted one included, and the output is not encrypted.
    EXPECT_EQ(ReadAll(a), aBefore);
    EXPECT_EQ(ReadAll(b), bBefore);
    EXPECT_TRUE(TempFolders().isEmpty());
}

TEST_F(RealMergeTest, LinksLeadToKeptPagesOfOtherSplits)
{
    PdfFixture fa;
    fa.pages = 3;
    fa.linkAndField = true; // A1 links to A3
    const QString a = WritePdf(dir.file("a.pdf"), fa);
    PdfFixture fb;
    fb.letter = 'B';
    const QString b = WritePdf(dir.file("b.pdf"), fb);
    // The same file added twice: two documents of one path.
    const MergeSource sources[] = {MakeMergeSource(a), MakeMergeSource(a), MakeMergeSource(b)};

    struct Entries
    {
        int source; // into `sources`
        int first;
        int end;
    };
    struct Case
    {
        std::vector<Entries> entries;
        std::vector<std::string> marks;
        int linkPage;   // output page (from 0) holding the link of A1
        int linkTarget; // where it must lead; -1 for nowhere
    } cases[] = {
        {{{0, 1, 2}, {2, 1, 2}, {0, 3, 4}}, {"A1", "B1", "A3"}, 0, 2},
        {{{0, 1, 3}, {2, 1, 2}}, {"A1", "A2", "B1"}, 0, -1},
        {{{0, 3, 4}, {2, 1, 2}, {1, 1, 2}}, {"A3", "B1", "A1"}, 2, 0},
        // The first page made from A3 is in the second document.
        {{{0, 1, 2}, {2, 1, 2}, {1, 1, 4}}, {"A1", "B1", "A1", "A2", "A3"}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.marks));
        MergeJob job = MakeMergeJob(dir.file("out.pdf"));
        for (const Entries& e : c.entries)
            AddPageEntries(sources[e.source], e.first, e.end, job);
        MergeThroughSdk(job);

        const PdfInfo out = ReadPdf(job.outputPath);
        ASSERT_TRUE(out.opened) << out.error;
        EXPECT_EQ(PageMarks(job.outputPath), c.marks);
        EXPECT_EQ(out.pages[c.linkPage].linkTarget, c.linkTarget);
        EXPECT_TRUE(out.privateKeys.empty()) << ::testing::PrintToString(out.privateKeys);
        std::string check;
        EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, job.outputPath, {}, &check)) << check;
    }
}

TEST_F(RealMergeTest, ProtectedOutputOpensOnlyWithItsPassword)
{
    PdfFixture f;
    f.pages = 2;
    MergeJob job = MakeMergeJob(dir.file("out.pdf"));
    AddPageEntries(MakeMergeSource(WritePdf(dir.file("a.pdf"), f)), 1, 3, job);
    job.protect = true;
    job.userPassword = "reader";
    job.ownerPassword = "author";
    job.restrictCopying = true;
    job.restrictFillingForms = true;
    MergeThroughSdk(job);

    // Without a password the output does not open; with the user password it opens as revision 6.
    EXPECT_FALSE(ReadPdf(job.outputPath).opened);
    const PdfInfo reader = ReadPdf(job.outputPath, "reader");
    ASSERT_TRUE(reader.opened) << reader.error;
    EXPECT_EQ(reader.revision, 6);
    EXPECT_TRUE(reader.allowPrint);
    // Annotating would let a reader fill in the forms, so it goes with them.
    EXPECT_FALSE(reader.allowAnnotate);
    EXPECT_FALSE(reader.allowFillForms);
    EXPECT_FALSE(reader.allowCopy);
    // The owner password is recognised as the owner's.
    EXPECT_TRUE(ReadPdf(job.outputPath, "author").ownerPasswordMatched);
    EXPECT_EQ(PageMarks(job.outputPath, "reader"), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, job.outputPath, "reader"));
}

TEST_F(RealMergeTest, EncryptedSourceWithoutItsPasswordFails)
{
    PdfFixture f;
    f.encryption = PdfEncryption::R4Aes;
    f.userPassword = "open";
    f.ownerPassword = "owner";
    MergeJob job = MakeMergeJob(dir.file("out.pdf"));
    AddPageEntries(MakeMergeSource(WritePdf(dir.file("a.pdf"), f)), 1, 2, job);
    try {
        MergeThroughSdk(job);
        ADD_FAILURE() << "no error";
    } catch (const SdkError& e) {
        EXPECT_EQ(e.code(), E_INVALID_PASSWORD);
    }
    // A failed merge leaves its folder behind, as with the fakes.
    EXPECT_EQ(TempFolders().size(), 1);
}

// Whatever the merge opened is closed when it returns or throws: a document
// still open would keep its file open, and the memory of its objects.
TEST_F(RealMergeTest, NothingOfTheMergeStaysOpen)
{
    // A of three pages, B of one, C of two and encrypted.
    PdfFixture f;
    f.pages = 3;
    const QString a = WritePdf(dir.file("a.pdf"), f);
    f.letter = 'B';
    f.pages = 1;
    const QString b = WritePdf(dir.file("b.pdf"), f);
    f.letter = 'C';
    f.pages = 2;
    f.encryption = PdfEncryption::R6;
    f.userPassword = "open";
    f.ownerPassword = "owner";
    const QString c = WritePdf(dir.file("c.pdf"), f);

    struct Entries
    {
        QString path;
        QString password;
        int first;
        int end;
    };
    struct Case
    {
        const char* name;
        std::vector<Entries> entries;
        // B has one page, so asking for B2 fails with E_INVALIDARG; C without its password fails
        // with E_INVALID_PASSWORD.
        HRESULT error; // S_OK: the merge succeeds
    } cases[] = {
        {"whole files", {{a, {}, 1, 4}, {b, {}, 1, 2}}, S_OK},
        {"a source met again after another", {{a, {}, 1, 2}, {b, {}, 1, 2}, {a, {}, 3, 4}}, S_OK},
        {"an encrypted source with its password", {{a, {}, 2, 3}, {c, "open", 1, 3}}, S_OK},
        {"a page past the end", {{a, {}, 1, 3}, {b, {}, 2, 3}}, E_INVALIDARG},
        {"a password missing", {{a, {}, 1, 2}, {c, {}, 1, 2}}, E_INVALID_PASSWORD},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MergeJob job = MakeMergeJob(dir.file("out.pdf"));
        for (const Entries& e : k.entries)
            AddPageEntries(MakeMergeSource(e.path, e.password), e.first, e.end, job);
        HRESULT result = S_OK;
        try {
            MergeThroughSdk(job);
        } catch (const SdkError& e) {
            result = e.code();
        }
        EXPECT_EQ(result, k.error);
        // Neither the sources' folder nor the temporary one holds a file still open, after success
        // and failure alike.
        EXPECT_EQ(dir.openFiles(), std::vector<std::string>{});
        EXPECT_EQ(tmp.openFiles(), std::vector<std::string>{});
    }
}

// The merge frees what its documents held; the allocator would keep it all
// for later, and the process would stay at the merge's peak.
TEST_F(RealMergeTest, FreedMemoryIsGivenBackWhenTheMergeEnds)
{
    if (kFreedMemoryHeldBack)
        GTEST_SKIP() << "the allocator holds freed memory back";
    PdfFixture f;
    f.pages = 2;
    const QString a = WritePdf(dir.file("a.pdf"), f);
    const struct
    {
        const char* name;
        int end; // past the last page asked for
        bool fails;
    } cases[] = {{"a merge that succeeds", 3, false}, {"a merge that fails", 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MergeJob job = MakeMergeJob(dir.file("out.pdf"));
        // Two pages: end 3 asks for pages 1 and 2 and succeeds, while end 4 also asks for a third
        // page, which does not exist, so the merge fails.
        AddPageEntries(MakeMergeSource(a), 1, c.end, job);
        // Stands for the memory of the merge's documents, freed as they close.
        const FreedHeapHole hole(64);
        bool failed = false;
        try {
            MergeThroughSdk(job);
        } catch (const SdkError&) {
            failed = true;
        }
        EXPECT_EQ(failed, c.fails);
        // Most of the 64 MB: half leaves room for what the merge itself keeps.
        EXPECT_LT(OsMemoryUseOfProcess().anonymousKb, hole.heldKb() - 32 * 1024);
    }
}

} // namespace
