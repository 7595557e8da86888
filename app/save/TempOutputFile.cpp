/*
 * Creates a uniquely named, hidden temporary file in the output's folder and keeps its name in
 * m_path; later it either renames that file over the target or unlinks it. Create resolves a
 * symlinked output to the file it points to, then tries random names with O_EXCL. Commit and
 * Discard both clear m_path, so the destructor removes only a file that was never committed.
 */
#include "app/save/TempOutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the temporary name within the file system's limit on a name
// (255 bytes) whatever the output's name: at most 4 bytes a character.
constexpr int kMaxNameChars = 50;
// The number of random names Create tries before it gives up because every one already exists.
constexpr int kAttempts = 64;

QString RandomTag()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QChar(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
    return tag;
}

} // namespace

TempOutputFile::TempOutputFile(const QString& outputPath) : m_outputPath(outputPath) {}

TempOutputFile::~TempOutputFile()
{
    Discard();
}

bool TempOutputFile::Create()
{
    Discard();
    // An output that is a link stays one: its file is replaced.
    const QFileInfo output(m_outputPath);
    m_target = m_outputPath;
    // exists() follows the link, so a dangling link keeps the link's own path as the target, and
    // Commit then replaces the link itself.
    if (output.isSymLink() && output.exists())
        m_target = output.canonicalFilePath();

    const QFileInfo target(m_target);
    struct stat old = {};
    const bool replaces =
        ::stat(QFile::encodeName(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode);
    const QString prefix =
        target.absolutePath() + "/." + target.fileName().left(kMaxNameChars) + '.';
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString candidate = prefix + RandomTag() + ".part";
        const QByteArray native = QFile::encodeName(candidate);
        // O_EXCL makes the call fail on an existing name, so a name that is already taken is never
        // reused. The 0666 mode is reduced by the umask.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (replaces)
            (void)::fchmod(fd, old.st_mode & 07777); // best effort, as a rewrite kept them
        ::close(fd);
        m_path = candidate;
        return true;
    }
    return false;
}

bool TempOutputFile::Commit()
{
    if (m_path.isEmpty())
        return false;
    // Both paths lie in the same folder, so the rename replaces the target in one step. On failure
    // m_path stays set, and Discard or the destructor removes the file.
    if (std::rename(QFile::encodeName(m_path).constData(),
                    QFile::encodeName(m_target).constData()) != 0)
        return false;
    m_path.clear();
    return true;
}

void TempOutputFile::Discard()
{
    if (m_path.isEmpty())
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
}
