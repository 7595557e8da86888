#pragma once

#include <QString>

// Text values of the application's per-user settings, section "Options".
// A value that is missing or not stored as text reads as `fallback`.
QString ReadAppSetting(const QString& name, const QString& fallback = QString());
void WriteAppSetting(const QString& name, const QString& value);
