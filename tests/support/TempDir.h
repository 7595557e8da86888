#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A temporary folder removed with the object, with helpers to make files in it.
class TempDir
{
public:
    TempDir();

    QString path() const { return m_dir.path(); }
    // Absolute path of `name` inside the folder.
    QString file(const QString& name) const;
    // Writes `bytes` to `name` (creating sub-folders) and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    // The bytes of `name`; empty when it cannot be read.
    QByteArray read(const QString& name) const;
    // Creates the sub-folder `name` and returns its path.
    QString mkdir(const QString& name) const;
    // The files in the folder (or below it) that this process holds open, as
    // /proc/self/fd names them (a vector, so that a test's failure shows
    // them).
    std::vector<std::string> openFiles() const;

private:
    QTemporaryDir m_dir;
};

// Sets (or, with no value, unsets) one environment variable for a scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray m_name;
    std::optional<QByteArray> m_old;
};

} // namespace testsupport
