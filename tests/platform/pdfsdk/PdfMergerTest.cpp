#include "platform/pdfsdk/IPdfMerger.h"
#include "platform/pdfsdk/IPdfSplitter.h"
#include "platform/pdfsdk/SdkClassIds.h"
#include "platform/pdfsdk/SdkFactory.h"

#include "tests/support/PdfFixtures.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace pdfsdk;
using namespace testsupport;

namespace {

using Marks = std::vector<std::string>;

SdkArray Files(const QStringList& paths)
{
    SdkArray files;
    files.elementType = SdkArray::ElementType::Variant;
    for (const QString& path : paths)
        files.elements.append(path);
    return files;
}

class PdfMergerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(CreateSdkObject(CLSID_PdfMerger, merger), S_OK); }

    QString Make(char letter, int pages, bool linkAndField = false, bool namedLink = false)
    {
        PdfFixture f;
        f.letter = letter;
        f.pages = pages;
        f.linkAndField = linkAndField;
        f.namedLink = namedLink;
        return WritePdf(dir.file(QString("%1.pdf").arg(letter)), f);
    }

    // Splits each (source, pages) with one splitter into `parts` and merges
    // the part files there; returns the output's path.
    QString SplitAndMerge(const std::vector<std::pair<QString, const char*>>& splits,
                          const TempDir& parts)
    {
        std::shared_ptr<IPdfSplitter> splitter;
        EXPECT_EQ(CreateSdkObject(CLSID_PdfSplitter, splitter), S_OK);
        QStringList files;
        for (const auto& [source, pages] : splits) {
            SdkArray names;
            EXPECT_EQ(splitter->SplitPages(source, pages, parts.path(), {}, names), S_OK);
            if (names.elements.size() == 1)
                files << names.elements.front().toString();
        }
        const QString out = parts.file("out.pdf");
        EXPECT_EQ(merger->MergeFiles(Files(files), out), S_OK);
        return out;
    }

    TempDir dir;
    std::shared_ptr<IPdfMerger> merger;
};

TEST_F(PdfMergerTest, JoinsFilesInArrayOrder)
{
    const QString a = Make('A', 2);
    const QString b = Make('B', 1);
    const QString out = dir.file("out.pdf");
    ASSERT_EQ(merger->MergeFiles(Files({b, a, b}), out), S_OK);
    EXPECT_EQ(PageMarks(out), (Marks{"B1", "A1", "A2", "B1"}));
    const PdfInfo info = ReadPdf(out);
    EXPECT_FALSE(info.encrypted);
    EXPECT_EQ(info.pages[0].height, 410);
    EXPECT_EQ(info.pages[1].height, 400);
    std::string check;
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, out, {}, &check)) << check;
}

TEST_F(PdfMergerTest, KeepsLinksAndFieldsOfEveryFile)
{
    const QString b = Make('B', 3, true);
    const QString c = Make('C', 2, true, true); // its link names its destination
    const QString out = dir.file("out.pdf");
    // The same file twice: its field names clash and the second is renamed.
    ASSERT_EQ(merger->MergeFiles(Files({b, b, c}), out), S_OK);
    const PdfInfo info = ReadPdf(out);
    ASSERT_EQ(info.pages.size(), 8u);
    EXPECT_EQ(info.pages[0].linkTarget, 2);
    EXPECT_EQ(info.pages[3].linkTarget, 5);
    EXPECT_EQ(info.pages[6].linkTarget, 7);
    ASSERT_EQ(info.pages[0].fields.size(), 1u);
    ASSERT_EQ(info.pages[3].fields.size(), 1u);
    EXPECT_EQ(info.pages[0].fields[0], "fieldB");
    EXPECT_NE(info.pages[3].fields[0], "fieldB");
    EXPECT_EQ(info.fieldValues.size(), 3u);
    std::string check;
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, out, {}, &check)) << check;
}

TEST_F(PdfMergerTest, PartsOfOneSourceCarryItsSharedResourcesOnce)
{
    // Two parts of one file, each with its own copy of the one font.
    const QString a = Make('A', 3);
    const QString b = Make('B', 1);
    std::shared_ptr<IPdfSplitter> splitter;
    ASSERT_EQ(CreateSdkObject(CLSID_PdfSplitter, splitter), S_OK);
    const QString parts = dir.mkdir("parts");
    QStringList files;
    for (auto [source, pages] : {std::pair{a, "1"}, std::pair{b, "1"}, std::pair{a, "3,2"}}) {
        SdkArray names;
        ASSERT_EQ(splitter->SplitPages(source, pages, parts, {}, names), S_OK);
        files << names.elements.front().toString();
    }
    const QString out = dir.file("out.pdf");
    ASSERT_EQ(merger->MergeFiles(Files(files), out), S_OK);
    const PdfInfo info = ReadPdf(out);
    EXPECT_EQ(PageMarks(out), (Marks{"A1", "B1", "A3", "A2"}));
    // Both files use the same standard font: identical objects, written once.
    EXPECT_EQ(info.fontObjects, 1);
    std::string check;
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, out, {}, &check)) << check;
}

TEST_F(PdfMergerTest, LinksLeadToPagesInOtherPartsOfTheirSource)
{
    struct Form
    {
        const char* name;
        bool action;
        bool named;
        bool namedDictionary = false;
    } forms[] = {{"destination", false, false},
                 {"go-to action", true, false},
                 {"named destination", false, true},
                 {"named destination dictionary", false, true, true}};
    struct Case
    {
        std::vector<std::pair<char, const char*>> splits; // source, pages
        Marks marks;
        int linkTarget;           // where the link on output page 1 leads
        bool wholeSource = false; // a part is the source file itself
    } cases[] = {
        {{{'A', "1"}, {'B', "1"}, {'A', "3"}}, {"A1", "B1", "A3"}, 2},
        // Of two pages made from the target, the first.
        {{{'A', "1"}, {'B', "1"}, {'A', "3"}, {'B', "1"}, {'A', "3"}},
         {"A1", "B1", "A3", "B1", "A3"},
         2},
        // The target is not kept: the link leads nowhere.
        {{{'A', "1"}, {'B', "1"}, {'A', "2"}}, {"A1", "B1", "A2"}, -1},
        // A page twice in one part: both copies lead there.
        {{{'A', "1,1"}, {'B', "1"}, {'A', "3"}}, {"A1", "A1", "B1", "A3"}, 3},
        {{{'A', "1"}, {'B', "1"}, {'A', "1,2,3"}}, {"A1", "B1", "A1", "A2", "A3"}, 4, true},
    };
    const QString b = Make('B', 1);
    for (const Form& form : forms) {
        PdfFixture f;
        f.pages = 3;
        f.linkAndField = true; // page 1 links to page 3
        f.linkAction = form.action;
        f.namedLink = form.named;
        f.namedLinkDictionary = form.namedDictionary;
        const QString a = WritePdf(dir.file(QString("a-%1.pdf").arg(form.name)), f);
        // Merged on the splitter's thread, parts are taken from memory; on
        // another thread they are read back from their files.
        for (bool readBack : {false, true}) {
            for (const Case& c : cases) {
                if (readBack && c.wholeSource)
                    continue; // such a part carries no marks of its own
                SCOPED_TRACE(std::string(form.name) + (readBack ? " read back " : " ") +
                             std::to_string(c.marks.size()));
                std::shared_ptr<IPdfSplitter> splitter;
                ASSERT_EQ(CreateSdkObject(CLSID_PdfSplitter, splitter), S_OK);
                TempDir parts;
                QStringList files;
                for (auto [letter, pages] : c.splits) {
                    SdkArray names;
                    ASSERT_EQ(
                        splitter->SplitPages(letter == 'A' ? a : b, pages, parts.path(), {}, names),
                        S_OK);
                    files << names.elements.front().toString();
                }
                const QString out = parts.file("out.pdf");
                HRESULT merged = E_FAIL;
                auto merge = [&] { merged = merger->MergeFiles(Files(files), out); };
                if (readBack)
                    std::thread(merge).join();
                else
                    merge();
                ASSERT_EQ(merged, S_OK);
                const PdfInfo info = ReadPdf(out);
                ASSERT_TRUE(info.opened) << info.error;
                EXPECT_EQ(PageMarks(out), c.marks);
                for (size_t p = 0; p < c.marks.size() && p < info.pages.size(); ++p) {
                    if (c.marks[p] != "A1")
                        continue;
                    EXPECT_EQ(info.pages[p].annotations, 2) << p;
                    EXPECT_EQ(info.pages[p].linkTarget, c.linkTarget) << p;
                }
                EXPECT_TRUE(info.privateKeys.empty());
                std::string check;
                EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, out, {}, &check)) << check;
            }
        }
    }
}

// Parts of one source are copied from the source itself: a page in two of
// them still becomes two pages, each with its own link and field.
TEST_F(PdfMergerTest, APageInTwoPartsOfItsSourceGetsAnnotationsOfItsOwn)
{
    const QString a = Make('A', 3, true); // page 1: a link to page 3 and a field
    const QString b = Make('B', 1);
    TempDir parts;
    const QString out = SplitAndMerge({{a, "3,1"}, {b, "1"}, {a, "1"}}, parts);
    const PdfInfo info = ReadPdf(out);
    ASSERT_EQ(PageMarks(out), (Marks{"A3", "A1", "B1", "A1"}));
    for (size_t p : {1u, 3u}) {
        EXPECT_EQ(info.pages[p].annotations, 2) << p;
        EXPECT_EQ(info.pages[p].linkTarget, 0) << p;
        ASSERT_EQ(info.pages[p].fields.size(), 1u) << p;
    }
    EXPECT_EQ(info.pages[1].fields[0], "fieldA");
    EXPECT_NE(info.pages[3].fields[0], "fieldA");
    EXPECT_EQ(info.fieldValues.size(), 2u);
    EXPECT_TRUE(info.privateKeys.empty());
    std::string check;
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, out, {}, &check)) << check;
}

// Every source names its link's target "last", each for a page of its own;
// one has lost its name tree. A name leads where its own source says, never
// where another source of the same merge does.
TEST_F(PdfMergerTest, NamesAreLookedUpInTheirOwnSourceOnly)
{
    auto named = [this](char letter, int pages, int target) {
        PdfFixture f;
        f.letter = letter;
        f.pages = pages;
        f.linkAndField = true;
        f.namedLink = true;
        f.linkToPage = target;
        return WritePdf(dir.file(QString("%1.pdf").arg(letter)), f);
    };
    const QString a = named('A', 3, 3);
    const QString b = named('B', 2, 2);
    const QString c = dir.file("C.pdf");
    {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(named('C', 2, 2)).constData());
        pdf.getRoot().removeKey("/Names");
        // The writer keeps the name's pointer until it has written.
        const QByteArray name = QFile::encodeName(c);
        QPDFWriter writer(pdf, name.constData());
        writer.write();
    }
    struct Case
    {
        const char* name;
        std::vector<std::pair<QString, const char*>> splits;
        Marks marks;
        std::map<std::string, int> targets; // where the link on a page leads
    } cases[] = {
        {"parts",
         {{b, "1,2"}, {a, "1,3"}, {c, "1"}, {a, "2"}},
         {"B1", "B2", "A1", "A3", "C1", "A2"},
         {{"B1", 1}, {"A1", 3}, {"C1", -1}}},
        // Whole files in order are copied as they are: the merger looks up
        // their names.
        {"whole files",
         {{c, "1,2"}, {a, "1,2,3"}, {b, "1,2"}},
         {"C1", "C2", "A1", "A2", "A3", "B1", "B2"},
         {{"C1", -1}, {"A1", 4}, {"B1", 6}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempDir parts;
        const QString out = SplitAndMerge(k.splits, parts);
        const PdfInfo info = ReadPdf(out);
        ASSERT_TRUE(info.opened) << info.error;
        ASSERT_EQ(PageMarks(out), k.marks);
        for (size_t p = 0; p < info.pages.size(); ++p) {
            auto target = k.targets.find(info.pages[p].mark);
            if (target != k.targets.end()) {
                EXPECT_EQ(info.pages[p].linkTarget, target->second) << info.pages[p].mark;
            }
        }
        std::string check;
        EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, out, {}, &check)) << check;
    }
}

TEST_F(PdfMergerTest, RefusesWhatItCannotMerge)
{
    const QString a = Make('A', 1);
    SdkArray numbers = Files({a});
    numbers.elements.append(7);
    const QString out = dir.file("out.pdf");
    struct Case
    {
        const char* what;
        std::optional<SdkArray> files;
        HRESULT code;
    } cases[] = {
        {"no array", std::nullopt, E_INVALIDARG},
        {"empty array", Files({}), E_INVALIDARG},
        {"not a string", numbers, E_INVALIDARG},
        {"missing file", Files({a, dir.file("missing.pdf")}), E_FILE_NOT_FOUND},
        {"not a PDF", Files({dir.write("x.pdf", "no PDF")}), E_BAD_FORMAT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(merger->MergeFiles(c.files, out), c.code) << c.what;
        EXPECT_FALSE(QFileInfo::exists(out)) << c.what;
    }
    EXPECT_EQ(merger->MergeFiles(Files({a}), dir.file("no-such-folder/out.pdf")), E_FILE_NOT_FOUND);
}

struct ProtectionCase
{
    const char* name;
    SdkProtection protection;
};

class PdfMergerProtection : public PdfMergerTest,
                            public ::testing::WithParamInterface<ProtectionCase>
{};

TEST_P(PdfMergerProtection, OpensOnlyWithPasswordAndCarriesPermissions)
{
    const SdkProtection& p = GetParam().protection;
    const QString out = dir.file("out.pdf");
    ASSERT_EQ(merger->SetOutputProtection(p), S_OK);
    ASSERT_EQ(merger->MergeFiles(Files({Make('A', 2)}), out), S_OK);

    const PdfInfo anyone = ReadPdf(out);
    if (p.userPassword.isEmpty()) {
        ASSERT_TRUE(anyone.opened) << anyone.error;
        EXPECT_FALSE(anyone.ownerPasswordMatched);
    } else {
        EXPECT_FALSE(anyone.opened);
        EXPECT_FALSE(ReadPdf(out, "wrong").opened);
    }
    const PdfInfo user = ReadPdf(out, p.userPassword);
    ASSERT_TRUE(user.opened) << user.error;
    EXPECT_EQ(user.revision, 6);
    EXPECT_FALSE(user.ownerPasswordMatched);
    EXPECT_EQ(user.allowPrint, p.allowPrinting);
    // The annotation permission of a PDF file also lets a reader fill in
    // forms: a form restriction must withhold it too.
    EXPECT_EQ(user.allowAnnotate, p.allowAnnotation && p.allowFillingForms);
    EXPECT_EQ(user.allowFillForms, p.allowFillingForms);
    EXPECT_EQ(user.allowCopy, p.allowCopying);
    EXPECT_EQ(PageMarks(out, p.userPassword), (Marks{"A1", "A2"}));
    if (!p.ownerPassword.isEmpty()) {
        EXPECT_TRUE(ReadPdf(out, p.ownerPassword).ownerPasswordMatched);
    }
    EXPECT_TRUE(QpdfCheck(FOLVANE_QPDF_EXE, out, p.userPassword));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, PdfMergerProtection,
    ::testing::Values(
        ProtectionCase{"NothingRestricted", {"user", "owner", true, true, true, true}},
        ProtectionCase{"AllRestricted", {"user", "owner", false, false, false, false}},
        ProtectionCase{"NoCopyNoPrint", {"user", "owner", false, true, true, false}},
        ProtectionCase{"NoAnnotationNoForms", {"user", "owner", true, false, false, true}},
        ProtectionCase{"NoAnnotation", {"user", "owner", true, false, true, true}},
        ProtectionCase{"NoForms", {"user", "owner", true, true, false, true}},
        ProtectionCase{"NonAsciiPasswords",
                       {QString::fromUtf8("\xC3\xBC"
                                          "ser"),
                        QString::fromUtf8("\xC3\xB6wner"), true, true, true, false}},
        ProtectionCase{"AnyoneOpensUnderPermissions", {"", "owner", true, true, true, false}},
        // Without an owner password the restrictions must still hold.
        ProtectionCase{"NoOwnerPassword", {"user", "", false, true, true, false}},
        ProtectionCase{"NoPasswordsAtAll", {"", "", true, true, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
