/*
 * Finds special folders from environment variables, the program path from /proc/self/exe and the
 * temp folder from Qt. Lookups taking ec clear it first and set it only when no candidate
 * qualifies; InstallationFolder builds on ProgramFile.
 */
#include "platform/os/OsFolders.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// An XDG variable counts only when it holds an absolute path.
QString AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    // An empty or relative value is treated as unset, so the lookup moves on to its next
    // candidate.
    if (!value || value[0] != '/')
        return {};
    return QFile::decodeName(value);
}

} // namespace

QString OsFolders::UserAppData(std::error_code& ec)
{
    ec.clear();
    QString folder = AbsoluteEnv("XDG_DATA_HOME");
    if (!folder.isEmpty())
        return folder;
    folder = AbsoluteEnv("HOME");
    // HOME=/home/u and HOME=/home/u/ both give /home/u/.local/share.
    if (!folder.isEmpty())
        return folder + (folder.endsWith('/') ? "" : "/") + ".local/share";
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return {};
}

QString OsFolders::CommonAppData(std::error_code& ec)
{
    ec.clear();
    if (const char* dirs = std::getenv("XDG_DATA_DIRS")) {
        // "/usr/share:/opt" gives "/usr/share"; a relative first entry falls to the default even
        // if later entries are absolute.
        const QString first = QFile::decodeName(dirs).section(':', 0, 0);
        if (first.startsWith('/'))
            return first;
    }
    return QStringLiteral("/usr/local/share");
}

QString OsFolders::WindowsFolder(std::error_code& ec)
{
    ec.clear();
    const char* value = std::getenv("WINDIR");
    struct stat st
    {};
    // stat follows links, so a link to a folder also counts.
    if (value && value[0] && ::stat(value, &st) == 0 && S_ISDIR(st.st_mode))
        return QFile::decodeName(value);
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return {};
}

QString OsFolders::TempFolder()
{
    return QDir::tempPath();
}

QString OsFolders::ProgramFile()
{
    // readlink does not say whether it truncated, so grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // A result as long as the buffer may be cut short, so only a shorter one is taken; sizes
        // go 256, 512, 1024…
        if (static_cast<size_t>(n) < buffer.size())
            return QFile::decodeName(QByteArray(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
}

QString OsFolders::InstallationFolder()
{
    const QString program = ProgramFile();
    const qsizetype slash = program.lastIndexOf('/');
    // The slash is kept: /opt/app/bin/tool gives /opt/app/bin/.
    return slash < 0 ? QString() : program.left(slash + 1);
}
