#include "platform/os/OsSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v < base ? v : -1;
}

// Reads the escape after a backslash at raw[*i] (the character after it):
// \a \b \f \n \r \t \v, \x and up to four hex digits, up to three octal
// digits; any other character stands for itself (\\ \" \, \; ...). Leaves *i
// on the escape's last character.
QChar ReadEscape(QStringView raw, qsizetype* i)
{
    static constexpr struct
    {
        char16_t letter;
        char16_t code;
    } kControls[] = {{'a', 0x07}, {'b', 0x08}, {'f', 0x0c}, {'n', 0x0a},
                     {'r', 0x0d}, {'t', 0x09}, {'v', 0x0b}};
    const QChar e = raw[*i];
    for (const auto& control : kControls)
        if (e == control.letter)
            return QChar(control.code);
    const bool hex = e == u'x';
    const int base = hex ? 16 : 8;
    const int maxDigits = hex ? 4 : 3;
    if (!hex && DigitValue(e, 8) < 0)
        return e;
    int code = hex ? 0 : DigitValue(e, 8);
    for (int digits = hex ? 0 : 1;
         digits < maxDigits && *i + 1 < raw.size() && DigitValue(raw[*i + 1], base) >= 0; ++digits)
        code = code * base + DigitValue(raw[++*i], base);
    return QChar(char16_t(code));
}

// The text of a value as the file holds it, with the format's quotes and
// backslash escapes undone but every comma and inner space kept: from the
// first character after "=" that is not a space up to the end of the line
// or a ";" outside quotes, spaces at the end dropped. Example: the line
// `Names =  "x, y",z ; note` gives `x, y,z`.
QString UnescapeValue(QStringView raw)
{
    QString out;
    qsizetype keep = 0; // length without unquoted spaces at the end
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u';') {
            break;
        } else if (!quoted && c.isSpace()) {
            if (!out.isEmpty())
                out += c; // kept only when something follows
            continue;
        } else if (c == u'\\' && i + 1 < raw.size()) {
            ++i;
            out += ReadEscape(raw, &i);
        } else {
            out += c;
        }
        keep = out.size();
    }
    out.truncate(keep);
    return out;
}

// Finds the value `name` ("Key", or "Group/Key", or "Group/Sub/Key") in the
// settings file and gives its text as UnescapeValue reads it. The last of
// repeated lines wins, as in the format. False when the file has no such
// line.
bool ReadRawValue(const QString& fileName, const QString& name, QString* text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qsizetype slash = name.indexOf(u'/');
    const QString section = slash < 0 ? QString() : name.left(slash);
    const QString key = slash < 0 ? name : name.mid(slash + 1);
    auto inSection = [&section](const QString& current) {
        if (section.isEmpty())
            return current.isEmpty() || current == u"General";
        return current == section;
    };
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QString current;
    bool found = false;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype end = trimmed.indexOf(u']');
            current = trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed();
            continue;
        }
        if (trimmed.startsWith(u';') || !inSection(current))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        QString lineKey = line.left(equals).trimmed();
        lineKey.replace(u'\\', u'/');
        if (lineKey != key)
            continue;
        QStringView value = QStringView(line).mid(equals + 1);
        if (value.endsWith(u'\r'))
            value.chop(1);
        *text = UnescapeValue(value);
        found = true;
    }
    return found;
}

} // namespace

OsSettings::OsSettings(Scope scope, const QString& organisation, const QString& application)
    : m_settings(std::make_unique<QSettings>(scope == Scope::User ? QSettings::UserScope
                                                                  : QSettings::SystemScope,
                                             organisation, application))
{
    // One file per store: neither the organisation's shared file nor, for
    // the user scope, the system file answers for it.
    m_settings->setFallbacksEnabled(false);
}

OsSettings::~OsSettings() = default;

QString OsSettings::FileName() const
{
    return m_settings->fileName();
}

bool OsSettings::Exists() const
{
    const QFileInfo info(m_settings->fileName());
    return info.isFile() && info.isReadable();
}

bool OsSettings::HasGroup(const QString& group) const
{
    m_settings->beginGroup(group);
    const bool has = !m_settings->childKeys().isEmpty() || !m_settings->childGroups().isEmpty();
    m_settings->endGroup();
    return has;
}

OsSettings::ValueType OsSettings::Query(const QString& name, QString* text) const
{
    if (!m_settings->contains(name))
        return ValueType::Missing;
    const QVariant value = m_settings->value(name);
    switch (value.typeId()) {
    case QMetaType::QString:
        if (text)
            *text = value.toString();
        return ValueType::String;
    case QMetaType::QStringList:
        // The format reads unquoted commas, as in "Doe,John" written by
        // hand, as a list, and gives its items without their spaces: the
        // text is taken from the file as it stands.
        if (text && !ReadRawValue(m_settings->fileName(), name, text))
            *text = value.toStringList().join(QStringLiteral(", "));
        return ValueType::String;
    default:
        return ValueType::Other;
    }
}

bool OsSettings::ReadString(const QString& name, QString& out) const
{
    QString text;
    if (Query(name, &text) != ValueType::String)
        return false;
    out = text;
    return true;
}

void OsSettings::WriteString(const QString& name, const QString& value)
{
    m_settings->setValue(name, value);
}

void OsSettings::Write(const QString& name, const QVariant& value)
{
    m_settings->setValue(name, value);
}

void OsSettings::Remove(const QString& name)
{
    m_settings->remove(name);
}

bool OsSettings::Sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
