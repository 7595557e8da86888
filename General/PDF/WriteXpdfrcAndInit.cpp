#include "General/PDF/WriteXpdfrcAndInit.h"

#include "General/Util/AppFolders.h"
#include "General/Util/PathUtil.h"
#include "General/Util/RyFileTagReplacer.h"
#include "General/Util/TextConversions.h"
#include "platform/os/OsFolders.h"
#include "platform/viewer/XpdfViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const XpdfrcFontRow g_xpdfrcFonts[] = {
    {false, "Courier", "cour.ttf", nullptr},
    {false, "Courier-Bold", "courbd.ttf", nullptr},
    {false, "Courier-BoldOblique", "courbi.ttf", nullptr},
    {false, "Courier-Oblique", "couri.ttf", nullptr},
    {false, "Helvetica", "arial.ttf", nullptr},
    {false, "Helvetica-Bold", "arialbd.ttf", nullptr},
    {false, "Helvetica-BoldOblique", "arialbi.ttf", nullptr},
    {false, "Helvetica-Oblique", "ariali.ttf", nullptr},
    {false, "Times-Bold", "timesbd.ttf", nullptr},
    {false, "Times-BoldItalic", "timesbi.ttf", nullptr},
    {false, "Times-Italic", "timesi.ttf", nullptr},
    {false, "Times-Roman", "times.ttf", nullptr},
    {true, "Arial", "arial.ttf", nullptr},
    {true, "Arial,Bold", "arialbd.ttf", nullptr},
    {true, "TimesNewRoman", "times.ttf", nullptr},
    {true, "TimesNewRoman,Bold", "timesbd.ttf", nullptr},
    {true, "BookAntiqua", "bkant.ttf", "times.ttf"},
    {true, "BookAntiqua,Bold", "antquab.ttf", "timesbd.ttf"},
    {false, nullptr, nullptr, nullptr},
};

namespace {

bool StatusOk(const QString& path)
{
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

// Writes bytes as a text-mode descriptor would: every LF goes out as CR LF.
// True when all of it was written.
bool WriteText(int fd, std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

enum class WriteResult
{
    Done,
    FontLineShort
};

WriteResult WriteFile(int fd, const QString& fontsFolder, const QString& installFolder)
{
    const std::string fontsUtf8 = WideToUtf8(fontsFolder);

    // 1. Its result is not examined.
    WriteText(fd, "textKeepTinyChars yes\n");

    // 2. The font rows.
    for (const XpdfrcFontRow* row = g_xpdfrcFonts; row->pdfFontName; ++row) {
        const char* file = row->fileName;
        // The test uses the native form of the path, which is the UTF-8
        // written into the line under a UTF-8 locale and still the right file
        // under any other.
        if (row->fallbackFileName &&
            !StatusOk(fontsFolder + u'/' + QString::fromLatin1(row->fileName)))
            file = row->fallbackFileName;
        std::string line = row->cid ? "displayNamedCIDFontTT " : "displayFontTT ";
        line += row->pdfFontName;
        line += ' ';
        line += fontsUtf8;
        line += '/';
        line += file;
        line += '\n';
        if (!WriteText(fd, line))
            return WriteResult::FontLineShort;
    }

    // 3. The language packs beside the program; a program path without a
    // folder searches the current folder, as the relative pattern would.
    const QDir searchDir(installFolder.isEmpty() ? QStringLiteral(".") : installFolder);
    const QFileInfoList matches = searchDir.entryInfoList({QStringLiteral("LangPack-*")},
                                                          QDir::AllEntries | QDir::NoDotAndDotDot |
                                                              QDir::Hidden | QDir::System,
                                                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& match : matches) {
        if (!match.isDir())
            continue;
        const QString packFile = CombinePath(CombinePath(installFolder, match.fileName()),
                                             QStringLiteral("add-to-xpdfrc"));
        if (!StatusOk(packFile))
            continue;
        RyFileTagReplacer pack;
        if (!pack.Load(packFile, true))
            continue;
        pack.ReplaceTag(u"<!-Fonts->", fontsFolder);
        pack.ReplaceTag(u"<!-InstallDir->", installFolder);
        // Results not examined: a short pack goes unnoticed.
        WriteText(fd, WideToUtf8(pack.m_content));
        WriteText(fd, "\n");
    }
    return WriteResult::Done;
}

} // namespace

bool WriteXpdfrcAndInit(const QString& programFile,
                        const std::function<void(const char*)>& initLibrary)
{
    // 1. The file's path.
    std::error_code ec;
    const QString commonFolder = GetCommonAppDataFolder(ec);
    if (ec)
        return false;
    const QString path = CombinePath(
        CombinePath(commonFolder, QString::fromUtf16(kMakerFolderName)), QStringLiteral("xpdfrc"));

    // 2. The installation folder keeps its trailing separator.
    if (programFile.isEmpty())
        return false;
    const qsizetype cut = std::max(programFile.lastIndexOf(u'/'), programFile.lastIndexOf(u'\\'));
    const QString installFolder = cut < 0 ? QString() : programFile.left(cut + 1);

    // 3. An existing file is never rewritten.
    if (!StatusOk(path)) {
        // 4. Without a Windows folder nothing is written.
        const QString windowsFolder = OsFolders::WindowsFolder(ec);
        if (!ec) {
            const QString fontsFolder = windowsFolder + QStringLiteral("/Fonts");
            // 5. Fails when the maker's folder is missing.
            const QByteArray nativePath = QFile::encodeName(path);
            const int fd =
                ::open(nativePath.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd >= 0) {
                // 6. and 7.
                const WriteResult result = WriteFile(fd, fontsFolder, installFolder);
                ::close(fd);
                if (result == WriteResult::FontLineShort) {
                    // Left in place, a cut file would count as present at
                    // every later start and never be completed.
                    ::unlink(nativePath.constData());
                    return false;
                }
            }
        }
    }

    // 8.
    initLibrary(WideToAcp(path).c_str());
    return true;
}

bool WriteXpdfrcAndInit()
{
    return WriteXpdfrcAndInit(OsFolders::ProgramFile(),
                              [](const char* configPath) { pdfInitLibrary(configPath); });
}
