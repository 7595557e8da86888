/*
 * Wraps a QTemporaryDir, whose XXXXXX is replaced by random characters, so each test gets its own
 * folder, removed with the object. Paths are made by joining names onto it. ScopedEnv keeps a
 * variable's earlier value and restores it on destruction.
 */
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace testsupport {

TempDir::TempDir() : m_dir(QDir::tempPath() + "/folvane-test-XXXXXX") {}

QString TempDir::file(const QString& name) const
{
    return m_dir.filePath(name);
}

QString TempDir::write(const QString& name, const QByteArray& bytes) const
{
    const QString full = file(name);
    // Parent folders are made first, so nested names such as "a/b/c.txt" work; if opening fails,
    // the path is still returned.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return full;
}

QByteArray TempDir::read(const QString& name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString TempDir::mkdir(const QString& name) const
{
    const QString full = file(name);
    QDir().mkpath(full);
    return full;
}

std::vector<std::string> TempDir::openFiles() const
{
    // Canonicalised because /proc/self/fd links name resolved paths; the trailing slash stops a
    // sibling folder sharing the prefix from matching.
    const QString inside = QFileInfo(m_dir.path()).canonicalFilePath() + QLatin1Char('/');
    std::vector<std::string> open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(inside))
            open.push_back(target.toStdString());
    }
    return open;
}

ScopedEnv::ScopedEnv(const char* name, std::optional<QByteArray> value) : m_name(name)
{
    // The optional tells unset apart from set-but-empty, so the destructor can restore either
    // exactly.
    if (const char* old = std::getenv(name))
        m_old = QByteArray(old);
    if (value)
        setenv(name, value->constData(), 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        setenv(m_name.constData(), m_old->constData(), 1);
    else
        unsetenv(m_name.constData());
}

} // namespace testsupport
