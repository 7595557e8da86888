#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The settings store: QSettings in its native format (an INI file), in the
// user scope ($XDG_CONFIG_HOME/<organisation>/<application>.conf) or the
// system scope (/etc/xdg/<organisation>/<application>.conf).
//
// Value names may hold a group path ("Options/LastFolder"). A value read
// back as text is a string value; anything else the file keeps with a type of
// its own (@ByteArray, @Variant(...) numbers, ...) is not. Unquoted text with
// commas, as a person writes it ("Doe,John"), reads back as a list in this
// format; it counts as the text it is, read from the file with its commas and
// spaces as they stand.
class OsSettings
{
public:
    enum class Scope
    {
        User,
        System
    };

    enum class ValueType
    {
        Missing,
        String,
        Other
    };

    static constexpr const char* kOrganisation = "Quorbilex";
    static constexpr const char* kApplication = "Folvane";

    explicit OsSettings(Scope scope, const QString& organisation = kOrganisation,
                        const QString& application = kApplication);
    ~OsSettings();
    OsSettings(const OsSettings&) = delete;
    OsSettings& operator=(const OsSettings&) = delete;

    QString FileName() const;
    // Whether the store's file exists and can be read.
    bool Exists() const;
    // Whether the group path holds any value or group.
    bool HasGroup(const QString& group) const;

    // The type of a value; for a string value, its text goes to text.
    ValueType Query(const QString& name, QString* text = nullptr) const;
    // true and out = the text for a string value; false (out unchanged)
    // otherwise.
    bool ReadString(const QString& name, QString& out) const;

    void WriteString(const QString& name, const QString& value);
    void Write(const QString& name, const QVariant& value);
    void Remove(const QString& name);
    // Writes pending changes to the file; false when that failed.
    bool Sync();

private:
    std::unique_ptr<QSettings> m_settings;
};
