/*
 * Loads a program file's version block once, at construction, and answers version queries from it.
 * Every constructor funnels into the pointer form, which picks the running program's file for
 * null. Load keeps the block only when ReadFromFile returns one, so each query checks m_block
 * first.
 */
#include "General/Util/VersionInfo.h"

#include "platform/os/OsFolders.h"
#include "platform/os/OsVersionBlock.h"

#include <QStringList>

namespace {

// Longest query path, as the buffer it was built in allowed (260 with its NUL).
constexpr qsizetype kMaxQueryPath = 259;

} // namespace

VersionInfo::VersionInfo() : VersionInfo(static_cast<const QString*>(nullptr)) {}

VersionInfo::VersionInfo(const QString* path)
{
    const QString file = path ? *path : OsFolders::ProgramFile();
    // An empty file name skips loading and leaves no block.
    if (!file.isEmpty())
        Load(file);
}

VersionInfo::VersionInfo(const QString& path) : VersionInfo(&path) {}

VersionInfo::~VersionInfo() = default;

void VersionInfo::Load(const QString& path)
{
    auto block = OsVersionBlock::ReadFromFile(path);
    if (block)
        m_block = std::make_unique<OsVersionBlock>(std::move(*block));
}

bool VersionInfo::GetFileVersion(VersionNumber& out) const
{
    if (!m_block)
        return false;
    out = VersionNumber::FromDoubleWords(m_block->fileVersionMS, m_block->fileVersionLS);
    return true;
}

bool VersionInfo::GetProductVersion(VersionNumber& out) const
{
    if (!m_block)
        return false;
    out = VersionNumber::FromDoubleWords(m_block->productVersionMS, m_block->productVersionLS);
    return true;
}

bool VersionInfo::QueryString(QString& out, const QString& language, const QString& key) const
{
    if (!m_block)
        return false;
    const QString path = QStringLiteral("\\StringFileInfo\\%1\\%2").arg(language, key);
    // A long language or key fails here instead of being looked up.
    if (path.size() > kMaxQueryPath)
        return false;
    // The path names one text: exactly three parts below the root.
    const QStringList parts = path.mid(1).split(QLatin1Char('\\'));
    // A backslash inside the language or the key makes more than three parts and fails: language
    // "0409\x" gives four.
    if (parts.size() != 3 || parts[0] != QLatin1String("StringFileInfo"))
        return false;
    const auto value = m_block->Find(parts[1], parts[2]);
    if (!value)
        return false;
    const qsizetype nul = value->indexOf(QChar(u'\0'));
    // Text after an embedded NUL is dropped, as a reader of NUL-terminated text would see it.
    out = nul < 0 ? *value : value->left(nul);
    return true;
}

bool VersionInfo::QueryDefaultString(QString& out, const QString& key) const
{
    return QueryString(out, QStringLiteral("040904b0"), key);
}
