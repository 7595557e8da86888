#include "app/common/AppSettings.h"

#include "platform/os/OsSettings.h"

// The per-user profile, section "Options". Each call opens the store anew,
// so a value another part of the program wrote is seen at once.

QString ReadAppSetting(const QString& name, const QString& fallback)
{
    OsSettings settings(OsSettings::Scope::User);
    QString value = fallback;
    settings.ReadString("Options/" + name, value);
    return value;
}

void WriteAppSetting(const QString& name, const QString& value)
{
    OsSettings settings(OsSettings::Scope::User);
    settings.WriteString("Options/" + name, value);
    settings.Sync();
}
