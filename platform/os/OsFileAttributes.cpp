/*
 * Asks stat about the path, links followed, and reports only a directory or normal bit; an empty
 * path or failed stat gives nothing.
 */
#include "platform/os/OsFileAttributes.h"

#include <QFile>

#include <sys/stat.h>

std::optional<uint32_t> OsFileAttributes::Get(const QString& path)
{
    struct stat st
    {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return S_ISDIR(st.st_mode) ? kDirectory : kNormal;
}
