/*
 * Reads and writes string options in the per-user native settings store, all under the "Options/"
 * prefix; both functions share one QSettings object built on first use.
 */
#include "app/AppSettings.h"

#include <QSettings>
#include <QVariant>

namespace {

// The per-user profile: organisation "Quorbilex", application "Folvane",
// section "Options".
QSettings& Profile()
{
    static QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Quorbilex",
                              "Folvane");
    return settings;
}

} // namespace

QString ReadAppSetting(const QString& name, const QString& fallback)
{
    QSettings& settings = Profile();
    // Syncing first picks up values another process wrote since the last read.
    settings.sync();
    const QVariant value = settings.value("Options/" + name);
    // A missing entry, or one stored as anything but a string, gives the fallback.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return fallback;
    return value.toString();
}

void WriteAppSetting(const QString& name, const QString& value)
{
    QSettings& settings = Profile();
    settings.setValue("Options/" + name, value);
    settings.sync();
}
