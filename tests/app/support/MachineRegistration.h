#pragma once

#include "tests/support/TempDir.h"

#include <QSettings>

// The machine-wide registration that the About text names, for a scope: the
// system settings live in a temporary folder with "UserName" Ann Smith and
// "CompanyName" Acme Ltd, and go back to their own folder at the end.
class ScopedMachineRegistration
{
public:
    ScopedMachineRegistration()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir.mkdir("system"));
        m_dir.write("system/Quorbilex/Folvane.conf", "UserName=Ann Smith\n"
                                                     "CompanyName=Acme Ltd\n");
    }
    ~ScopedMachineRegistration()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, "/etc/xdg");
    }
    ScopedMachineRegistration(const ScopedMachineRegistration&) = delete;
    ScopedMachineRegistration& operator=(const ScopedMachineRegistration&) = delete;

private:
    testsupport::TempDir m_dir;
};
