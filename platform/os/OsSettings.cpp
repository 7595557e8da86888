#include "platform/os/OsSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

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
        // The format's reading of "a, b" written by hand.
        if (text)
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
