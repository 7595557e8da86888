/*
 * Maps registry-style reads onto OsSettings stores. OpenRegistryKey turns a sub-key into a store
 * (scope, organisation, application) plus a group, and returns null unless both exist.
 * QueryRegistryString reads one value and consumes the key, and ReadRegistryString chains the two.
 * The access value is passed along but takes no part in opening.
 */
#include "General/Util/RegistryReader.h"

#include "platform/os/OsSettings.h"

#include <QRegularExpression>
#include <QStringList>

RegistryKey::RegistryKey(std::unique_ptr<OsSettings> store, QString group)
    : m_store(std::move(store)), m_group(std::move(group))
{}

RegistryKey::~RegistryKey() = default;

QString RegistryKey::ValuePath(const QString& valueName) const
{
    // Values of the top-level key sit at the store's root with no prefix; with the group
    // "Options", the value "Path" is "Options/Path".
    return m_group.isEmpty() ? valueName : m_group + QLatin1Char('/') + valueName;
}

std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot root, const QString& subKey,
                                             uint32_t /*access*/)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    // SkipEmptyParts makes doubled or trailing separators harmless: "Software//Org/App/" still
    // gives three parts.
    const QStringList parts = subKey.split(separators, Qt::SkipEmptyParts);
    if (parts.size() < 3 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return nullptr;
    auto store = std::make_unique<OsSettings>(
        root == RegistryRoot::LocalMachine ? OsSettings::Scope::System : OsSettings::Scope::User,
        parts[1], parts[2]);
    if (!store->Exists())
        return nullptr;
    // Parts after the application join with "/" into a group path; with exactly three parts it is
    // empty and the key is the whole file.
    const QString group = parts.mid(3).join(QLatin1Char('/'));
    if (!group.isEmpty() && !store->HasGroup(group))
        return nullptr;
    return std::make_unique<RegistryKey>(std::move(store), group);
}

QString QueryRegistryString(std::unique_ptr<RegistryKey> key, const QString& valueName, bool* found)
{
    auto fail = [found] {
        if (found)
            *found = false;
        return QString();
    };
    // A value name cannot hold a separator of the store; the default value
    // (empty name) has no counterpart.
    if (!key || valueName.isEmpty() || valueName.contains(QLatin1Char('/')) ||
        valueName.contains(QLatin1Char('\\')))
        return fail();
    QString text;
    // Only a non-empty value of string type counts; a missing value or any other type gives found
    // false.
    if (key->Store().Query(key->ValuePath(valueName), &text) != OsSettings::ValueType::String ||
        text.isEmpty())
        return fail();
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    if (found)
        *found = true;
    return text;
}

QString ReadRegistryString(RegistryRoot root, const QString& subKey, const QString& valueName,
                           bool* found, uint32_t extraAccess)
{
    // IsLegacyWindows is false here, so this is always KEY_READ | extraAccess, which
    // OpenRegistryKey does not read.
    const uint32_t access = IsLegacyWindows() ? KEY_READ : (KEY_READ | extraAccess);
    auto key = OpenRegistryKey(root, subKey, access);
    if (!key) {
        if (found)
            *found = false;
        return QString();
    }
    // The key is moved in, so it is closed when QueryRegistryString returns.
    return QueryRegistryString(std::move(key), valueName, found);
}

bool IsLegacyWindows()
{
    return false;
}
