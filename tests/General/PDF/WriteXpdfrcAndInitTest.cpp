/*
 * Tests WriteXpdfrcAndInit, which builds an xpdfrc under the XDG data folder and reports its path
 * through a callback. The file holds a font table pointing at the WINDIR fonts folder, followed by
 * the add-to-xpdfrc text of each language-pack folder beside the program. Machine builds that
 * layout in a temporary folder and points XDG_DATA_DIRS and WINDIR at it. Each test adds packs or
 * breaks a folder, calls run, and compares the file byte for byte with text built by Lines and
 * FontPart. FileSizeLimit makes writes come out short so that the error paths can be reached.
 */
#include "General/PDF/WriteXpdfrcAndInit.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace testsupport;

namespace {

// The lines for a fonts folder {F} in which neither bkant.ttf nor
// antquab.ttf exists, line ends added by the test.
const char* const kFontLines[] = {
    "textKeepTinyChars yes",
    "displayFontTT Courier {F}/cour.ttf",
    "displayFontTT Courier-Bold {F}/courbd.ttf",
    "displayFontTT Courier-BoldOblique {F}/courbi.ttf",
    "displayFontTT Courier-Oblique {F}/couri.ttf",
    "displayFontTT Helvetica {F}/arial.ttf",
    "displayFontTT Helvetica-Bold {F}/arialbd.ttf",
    "displayFontTT Helvetica-BoldOblique {F}/arialbi.ttf",
    "displayFontTT Helvetica-Oblique {F}/ariali.ttf",
    "displayFontTT Times-Bold {F}/timesbd.ttf",
    "displayFontTT Times-BoldItalic {F}/timesbi.ttf",
    "displayFontTT Times-Italic {F}/timesi.ttf",
    "displayFontTT Times-Roman {F}/times.ttf",
    "displayNamedCIDFontTT Arial {F}/arial.ttf",
    "displayNamedCIDFontTT Arial,Bold {F}/arialbd.ttf",
    "displayNamedCIDFontTT TimesNewRoman {F}/times.ttf",
    "displayNamedCIDFontTT TimesNewRoman,Bold {F}/timesbd.ttf",
    "displayNamedCIDFontTT BookAntiqua {F}/times.ttf",
    "displayNamedCIDFontTT BookAntiqua,Bold {F}/timesbd.ttf",
};

// Joins the lines, putting the fonts folder in UTF-8 for every {F} and ending each line with CR
// LF, the writer's line end. With fonts "/t/Fonts", "a {F}/x.ttf" becomes "a /t/Fonts/x.ttf\r\n";
// an empty list gives an empty array.
QByteArray Lines(const std::vector<std::string>& lines, const QString& fonts)
{
    QByteArray out;
    for (const std::string& line : lines)
        out += QByteArray::fromStdString(line).replace("{F}", fonts.toUtf8()) + "\r\n";
    return out;
}

// The whole expected font table, all 19 rows, which is what the file holds when no pack adds
// anything.
QByteArray FontPart(const QString& fonts)
{
    return Lines({std::begin(kFontLines), std::end(kFontLines)}, fonts);
}

// A missing or unreadable file reads as an empty array, so tests can compare contents without
// first checking that the file exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A machine in a temporary folder: the all-users data folder with the maker's
// folder, a Windows folder with its fonts, and a program folder.
class Machine
{
public:
    // Initialisers run in the order of the fields, not of this list. m_dir must come before
    // m_common and m_windows, whose paths it makes, and those must come before the two environment
    // settings built from them. The Windows folder name has a non-ASCII letter, so the expected
    // output checks that paths are written as UTF-8.
    Machine()
        : m_common(m_dir.mkdir("common")), m_windows(m_dir.mkdir(QString::fromUtf8("Wïndows"))),
          m_dataDirs("XDG_DATA_DIRS", QFile::encodeName(m_common) + ":/usr/share"),
          m_windir("WINDIR", QFile::encodeName(m_windows))
    {
        // The maker's folder under the data folder must exist for the file to be written; the
        // failure rows remove it to show that.
        m_dir.mkdir("common/Quorbilex");
        m_dir.mkdir(QString::fromUtf8("Wïndows/Fonts"));
        m_dir.mkdir("prog");
    }

    // Where the writer is expected to put the file, and the path the callback should receive.
    QString xpdfrc() const { return m_common + "/Quorbilex/xpdfrc"; }
    QString fonts() const { return m_windows + "/Fonts"; }
    // The program file itself is never created; the writer succeeds with only its folder present.
    QString program() const { return m_dir.file("prog/folvane"); }
    // The program folder with its trailing slash, which is what <!-InstallDir-> expands to:
    // "<!-InstallDir->CMap" becomes the folder followed directly by CMap.
    QString programFolder() const { return m_dir.file("prog/"); }

    // Runs the writer; returns the initialised path, or nothing.
    std::optional<std::string> run(bool* result, const QString& programFile = {})
    {
        // The callback stores the path it is given, so a run that never calls it returns an empty
        // optional. A null programFile means the usual program; an empty but non-null one is
        // passed on as it is.
        std::optional<std::string> initialised;
        int calls = 0;
        *result = WriteXpdfrcAndInit(programFile.isNull() ? program() : programFile,
                                     [&](const char* path) {
                                         ++calls;
                                         initialised = path;
                                     });
        // The writer may report the path at most once; a second call fails here.
        EXPECT_LE(calls, 1);
        return initialised;
    }

    // Only folders whose names start with LangPack-, in any case, count as packs; other names let
    // tests show which files are skipped.
    void addPack(const QString& folder, const QByteArray& text)
    {
        m_dir.write("prog/" + folder + "/add-to-xpdfrc", text);
    }

    // Fields stay in this order, since the constructor's initialisers depend on it.
    TempDir m_dir;
    QString m_common;
    QString m_windows;
    ScopedEnv m_dataDirs;
    ScopedEnv m_windir;
};

// Gives each test a fresh Machine whose members it can call directly.
class XpdfrcMachine : public ::testing::Test, public Machine
{};

// Limits the size of files this process writes, for a scope; writes beyond it
// come out short instead of raising a signal.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored before the limit is lowered, so a write past the limit comes out short
    // instead of ending the test process. Only the soft limit changes; the hard limit stays as it
    // was.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores in reverse order, the old limit first and then the old handler, so the signal is
    // never back at its default while the low limit holds.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // The limits in force before the constructor ran, put back by the destructor.
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST_F(XpdfrcMachine, WritesTheFontTableAndLanguagePacksAsUtf8WithCrLf)
{
    // Each tag several times, 8-bit locale text outside ASCII, a line end
    // of its own at the end (which gives an empty line), a CR LF read as LF.
    addPack("LangPack-de.1", "fontFileCC Adobe-Japan1 <!-Fonts->/msgothic.ttc\r\n"
                             "cMapDir Adobe-Japan1 <!-InstallDir->CMap <!-InstallDir->\n"
                             "# Schriftart \xc3\xa4 <!-Fonts-><!-Fonts->\n");
    addPack("langpack-CC", "x <!-fonts-> <!-Fonts->"); // tags are case-sensitive
    addPack("LangPack-zz", "cut\x1ahere");             // Ctrl-Z ends the text
    m_dir.mkdir("prog/LangPack-empty");                // no add-to-xpdfrc
    // A file named like a pack is skipped, because only folders count.
    m_dir.write("prog/LangPack-x.txt", "a file, not a pack");
    // A folder without the LangPack- prefix is skipped, whatever its file holds.
    m_dir.write("prog/OtherPack-x/add-to-xpdfrc", "not a pack name");

    bool result = false;
    const auto initialised = run(&result);
    EXPECT_TRUE(result);
    ASSERT_TRUE(initialised);
    EXPECT_EQ(*initialised, xpdfrc().toStdString());

    const QString f = fonts();
    const QString d = programFolder();
    // Packs follow by name ignoring case: langpack-CC, LangPack-de.1, LangPack-empty (which adds
    // nothing), then LangPack-zz. A pack without a final line end gets CR LF added. In
    // LangPack-de.1 the CR LF line and the LF lines all end in CR LF, and each tag is replaced
    // every time it appears, so two <!-Fonts-> side by side give the folder twice. The trailing
    // line end gives an empty CR LF line.
    const QByteArray expected =
        FontPart(f) + ("x <!-fonts-> " + f + "\r\n").toUtf8() +
        ("fontFileCC Adobe-Japan1 " + f + "/msgothic.ttc\r\n" + "cMapDir Adobe-Japan1 " + d +
         "CMap " + d + "\r\n" + QString::fromUtf8("# Schriftart ä ") + f + f + "\r\n" + "\r\n")
            .toUtf8() +
        "cut\r\n";
    EXPECT_EQ(ReadAll(xpdfrc()), expected);
}

TEST_F(XpdfrcMachine, SixthLineNamesHelveticaInTheFontsFolder)
{
    bool result = false;
    run(&result);
    // Splitting on LF leaves the CR at the end of each piece; piece 5 is the sixth line.
    const QList<QByteArray> lines = ReadAll(xpdfrc()).split('\n');
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[5], ("displayFontTT Helvetica " + fonts() + "/arial.ttf\r").toUtf8());
    // With no packs the file is the font table and nothing else.
    EXPECT_EQ(ReadAll(xpdfrc()), FontPart(fonts()));
}

TEST_F(XpdfrcMachine, BookAntiquaRowsFallBackOnlyWhenTheirFileIsMissing)
{
    // Each row sets which of the two Book Antiqua files exist, and the file each Book Antiqua row
    // should then name.
    const struct
    {
        bool bkant, antquab;
        const char *regular, *bold;
    } cases[] = {
        {false, false, "times.ttf", "timesbd.ttf"},
        {true, false, "bkant.ttf", "timesbd.ttf"},
        {false, true, "times.ttf", "antquab.ttf"},
        {true, true, "bkant.ttf", "antquab.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.regular) + " " + c.bold);
        // The writer keeps an existing xpdfrc, so it is removed before each row. Both font files
        // are removed too, so one row's files do not carry into the next.
        QFile::remove(xpdfrc());
        QFile::remove(fonts() + "/bkant.ttf");
        QFile::remove(fonts() + "/antquab.ttf");
        if (c.bkant)
            m_dir.write(QString::fromUtf8("Wïndows/Fonts/bkant.ttf"), "font");
        if (c.antquab)
            m_dir.write(QString::fromUtf8("Wïndows/Fonts/antquab.ttf"), "font");
        bool result = false;
        run(&result);
        const QList<QByteArray> lines = ReadAll(xpdfrc()).split('\n');
        ASSERT_EQ(lines.size(), 20); // 19 lines and what follows the last end
        const QByteArray f = fonts().toUtf8();
        // Pieces 17 and 18 are the last two rows of the table, the Book Antiqua rows.
        EXPECT_EQ(lines[17], "displayNamedCIDFontTT BookAntiqua " + f + "/" + c.regular + "\r");
        EXPECT_EQ(lines[18], "displayNamedCIDFontTT BookAntiqua,Bold " + f + "/" + c.bold + "\r");
        // Rows without a fallback name their file whether or not it exists.
        EXPECT_EQ(lines[1], "displayFontTT Courier " + f + "/cour.ttf\r");
    }
}

TEST_F(XpdfrcMachine, LanguagePacksFollowInNameOrderIgnoringCase)
{
    addPack("LangPack-b", "second");
    addPack("langpack-A", "first");
    addPack("LANGPACK-c", "third");
    bool result = false;
    run(&result);
    // The case-folded order is A, b, c. Plain byte order would put LANGPACK-c first and langpack-A
    // last, since upper-case letters sort before lower-case ones.
    EXPECT_EQ(ReadAll(xpdfrc()), FontPart(fonts()) + "first\r\nsecond\r\nthird\r\n");
}

TEST_F(XpdfrcMachine, AnExistingFileIsLeftUntouched)
{
    m_dir.write("common/Quorbilex/xpdfrc", "mine\n");
    addPack("LangPack-a", "pack");
    bool result = false;
    const auto initialised = run(&result);
    // An xpdfrc that is already there counts as success: the callback still gets its path, and
    // neither the font table nor the pack is added.
    EXPECT_TRUE(result);
    EXPECT_EQ(initialised, xpdfrc().toStdString());
    EXPECT_EQ(ReadAll(xpdfrc()), "mine\n");
}

TEST_F(XpdfrcMachine, FailureRows)
{
    // Each row breaks the setup one way and states the return value, whether the callback ran, and
    // whether a file holding the font table alone was written. Among these rows only an empty
    // program path makes the writer fail. A missing or wrong Windows or maker's folder still
    // reports success and calls back but writes no file. A pack whose add-to-xpdfrc is a folder is
    // skipped.
    const struct
    {
        const char* name;
        std::function<void(Machine&)> arrange;
        QString programFile; // null: the usual program
        bool result;
        bool initialised;
        bool fileWritten;
    } cases[] = {
        {"program file path not readable", [](Machine&) {}, QString(""), false, false, false},
        {"no Windows folder", [](Machine&) { qunsetenv("WINDIR"); }, {}, true, true, false},
        {"Windows folder is a file",
         [](Machine& m) { qputenv("WINDIR", QFile::encodeName(m.m_dir.write("win", "x"))); },
         {},
         true,
         true,
         false},
        {"maker's folder missing",
         [](Machine& m) { QDir(m.m_common + "/Quorbilex").removeRecursively(); },
         {},
         true,
         true,
         false},
        {"maker's folder is a file",
         [](Machine& m) {
             QDir(m.m_common + "/Quorbilex").removeRecursively();
             m.m_dir.write("common/Quorbilex", "x");
         },
         {},
         true,
         true,
         false},
        {"language pack without a readable file",
         [](Machine& m) { m.m_dir.mkdir("prog/LangPack-a/add-to-xpdfrc"); },
         {},
         true,
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Machine for each row, so the folders and environment that one row changes do not
        // reach the next.
        Machine machine;
        c.arrange(machine);
        // Starts at the opposite of the expected value, so a writer that never sets it fails the
        // check.
        bool result = !c.result;
        const auto initialised = machine.run(&result, c.programFile);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(initialised.has_value(), c.initialised);
        if (initialised) {
            EXPECT_EQ(*initialised, machine.xpdfrc().toStdString());
        }
        if (c.fileWritten) {
            EXPECT_EQ(ReadAll(machine.xpdfrc()), FontPart(machine.fonts()));
        } else {
            // Passes only if no regular file is at the path.
            EXPECT_FALSE(QFileInfo(machine.xpdfrc()).isFile());
        }
    }
}

TEST_F(XpdfrcMachine, ShortWrites)
{
    addPack("LangPack-a", "a language pack long enough to be cut");
    // Size of the full font table, used to set the second limit just past it.
    const qsizetype fontPart = FontPart(fonts()).size();
    {
        SCOPED_TRACE("a font line cut short");
        bool result = true;
        std::optional<std::string> initialised;
        {
            // A 200-byte limit falls inside the font table, so a font line is cut.
            FileSizeLimit limit(200);
            initialised = run(&result);
        }
        // A short font line fails the whole run: no success and no callback.
        EXPECT_FALSE(result);
        EXPECT_FALSE(initialised);
        // Removed, so that the next start writes it whole.
        EXPECT_FALSE(QFileInfo::exists(xpdfrc()));
        // Without the limit, the next run writes the file again, because the broken one was
        // removed.
        initialised = run(&result);
        EXPECT_TRUE(result);
        // Only the font table is compared, since the pack text follows it.
        EXPECT_EQ(ReadAll(xpdfrc()).left(fontPart), FontPart(fonts()));
    }
    {
        SCOPED_TRACE("a language pack cut short goes unnoticed");
        QFile::remove(xpdfrc());
        bool result = false;
        std::optional<std::string> initialised;
        {
            // Room for the whole font table plus 10 bytes, so the pack stops after "a language",
            // its first 10 bytes.
            FileSizeLimit limit(static_cast<rlim_t>(fontPart + 10));
            initialised = run(&result);
        }
        // A short pack write is not checked: the run still succeeds and calls back.
        EXPECT_TRUE(result);
        EXPECT_TRUE(initialised);
        EXPECT_EQ(ReadAll(xpdfrc()), FontPart(fonts()) + "a language");
    }
}
