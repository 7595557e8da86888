/*
 * Splits, joins and tests paths under Windows path grammar, where "/" and "\" are both separators.
 * RootNameLength and IsAbsolute classify how a path begins, and CombinePath applies its join rules
 * on top of them, in order. SplitPath, the existence tests and ToFsPath first cut their text at
 * the first NUL.
 */
#include "General/Util/PathUtil.h"

#include "platform/os/OsFileAttributes.h"

#include <QFile>
#include <QStringView>

#include <algorithm>

namespace {

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// A view into the text before its first NUL, or the whole text when it holds none.
QStringView UpToNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? QStringView(text) : QStringView(text).left(nul);
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool HasDrivePrefix(QStringView p)
{
    return p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == u':';
}

// Length of the root name: 2 for a drive, up to the next separator for two
// separators and a name, else 0.
qsizetype RootNameLength(QStringView p)
{
    if (HasDrivePrefix(p))
        return 2;
    // Server form: the name runs to the next separator, so "\\srv\share" gives 5, while "\\\x"
    // gives 0.
    if (p.size() >= 3 && IsSeparator(p[0]) && IsSeparator(p[1]) && !IsSeparator(p[2])) {
        qsizetype end = 3;
        while (end < p.size() && !IsSeparator(p[end]))
            ++end;
        return end;
    }
    return 0;
}

// A drive counts as absolute only with a root directory after it: "D:\x" is absolute, "D:x" is
// not.
bool IsAbsolute(QStringView p)
{
    if (HasDrivePrefix(p))
        return p.size() >= 3 && IsSeparator(p[2]);
    return RootNameLength(p) > 0;
}

} // namespace

bool SplitPath(const QString& path, QString& folder, QString& name)
{
    const QStringView p = UpToNul(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    const qsizetype backslash = p.lastIndexOf(u'\\');
    // lastIndexOf gives -1 for a kind that is missing, so the max picks whichever kind of
    // separator stands later.
    const qsizetype separator = std::max(slash, backslash);
    if (separator < 0 || separator == p.size() - 1 || separator < 2)
        return false;
    folder = p.left(separator).toString();
    name = p.mid(separator + 1).toString();
    return true;
}

QString CombinePath(const QString& folder, const QString& name)
{
    const QStringView p = folder;
    const QStringView q = name;
    if (IsAbsolute(q))
        return q.toString();

    const qsizetype pRoot = RootNameLength(p);
    const qsizetype qRoot = RootNameLength(q);
    // Server names were caught as absolute above, so only a drive without a root directory reaches
    // here with a root name. For example, ("D:\dir", "E:x") gives "E:x"; the comparison is
    // case-sensitive.
    if (qRoot > 0 && q.left(qRoot) != p.left(pRoot))
        return q.toString();

    const QStringView qRest = q.mid(qRoot);
    if (!qRest.isEmpty() && IsSeparator(qRest[0]))
        return p.left(pRoot).toString().append(qRest);

    QString result = p.toString();
    if (pRoot == p.size()) {
        // Only a root name (or nothing): a drive takes no separator, a
        // server name does.
        if (pRoot >= 3)
            result += u'/';
    } else if (!IsSeparator(p.back())) {
        result += u'/';
    }
    // A matching root name was dropped from qRest, so ("D:\dir", "D:x") gives "D:\dir/x".
    return result.append(qRest);
}

bool IsExistingFile(const QString& path)
{
    const std::filesystem::path fsPath = ToFsPath(path);
    // The throwing forms: "not found" is a plain false, anything else raises.
    if (std::filesystem::exists(fsPath) && std::filesystem::is_regular_file(fsPath))
        return true;

    // Used when std::filesystem sees no regular file: an entry that has attributes and is neither
    // offline nor a folder counts.
    const auto attributes = OsFileAttributes::Get(UpToNul(path).toString());
    if (!attributes || (*attributes & OsFileAttributes::kOffline))
        return false;
    return (*attributes & OsFileAttributes::kDirectory) == 0;
}

bool IsExistingFolder(const QString& path)
{
    const auto attributes = OsFileAttributes::Get(UpToNul(path).toString());
    if (!attributes)
        return false;
    constexpr uint32_t kUnusable =
        OsFileAttributes::kOffline | OsFileAttributes::kSparseFile | OsFileAttributes::kTemporary;
    if (*attributes & kUnusable)
        return false;
    return (*attributes & OsFileAttributes::kDirectory) != 0;
}

std::filesystem::path ToFsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(UpToNul(path).toString()).toStdString());
}
