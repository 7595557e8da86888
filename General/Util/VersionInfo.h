#pragma once

#include "General/Util/VersionNumber.h"

#include <QString>

#include <memory>

class OsVersionBlock;

// The version block of a program file: its fixed file and product versions
// and its version texts. Without a block every query answers false and
// leaves its output alone.
class VersionInfo
{
public:
    // The running program's file.
    VersionInfo();
    // The file at path; a null pointer means the running program's file.
    explicit VersionInfo(const QString* path);
    explicit VersionInfo(const QString& path);
    ~VersionInfo();
    VersionInfo(const VersionInfo&) = delete;
    VersionInfo& operator=(const VersionInfo&) = delete;

    bool HasBlock() const { return m_block != nullptr; }

    bool GetFileVersion(VersionNumber& out) const;
    bool GetProductVersion(VersionNumber& out) const;
    // Queries "\StringFileInfo\<language>\<key>"; out becomes the value up to
    // its first NUL.
    bool QueryString(QString& out, const QString& language, const QString& key) const;
    // QueryString in the table "040904b0" (US English, Unicode).
    bool QueryDefaultString(QString& out, const QString& key) const;

private:
    void Load(const QString& path);

    std::unique_ptr<OsVersionBlock> m_block;
};
