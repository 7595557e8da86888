#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class OsSettings;

// Registry reads over the settings store.
//
// How a key maps to the store: the root chooses the scope (HKEY_CURRENT_USER
// the user's settings, HKEY_LOCAL_MACHINE the machine's); the sub-key
// "Software\<organisation>\<application>" names that organisation's and
// application's settings file, and any further parts name a group inside it
// ("Software\Quorbilex\Folvane\Options" is the group "Options"). "/" is taken
// as a separator as well as "\"; "Software" is matched ignoring case, the
// other parts exactly. Value names are the keys inside that file or group.
// A key opens when its file exists and, below the application, its group
// holds something. Access rights have no counterpart: the file's own
// permissions decide.
enum class RegistryRoot
{
    CurrentUser,
    LocalMachine
};

inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;
inline constexpr RegistryRoot HKEY_LOCAL_MACHINE = RegistryRoot::LocalMachine;
inline constexpr uint32_t KEY_READ = 0x20019;

// One opened key: a settings file and the group inside it.
class RegistryKey
{
public:
    RegistryKey(std::unique_ptr<OsSettings> store, QString group);
    ~RegistryKey();

    const OsSettings& Store() const { return *m_store; }
    // The store's name of a value of this key ("group/value").
    QString ValuePath(const QString& valueName) const;

private:
    std::unique_ptr<OsSettings> m_store;
    QString m_group;
};

// Opens a key for reading; empty when it does not exist.
std::unique_ptr<RegistryKey> OpenRegistryKey(RegistryRoot root, const QString& subKey,
                                             uint32_t access);

// Reads a string value of an open key and closes the key. Anything but a
// non-empty string value gives empty text and found false; otherwise the text
// up to its first NUL and found true. found may be null.
QString QueryRegistryString(std::unique_ptr<RegistryKey> key, const QString& valueName,
                            bool* found);

// Opens the key (KEY_READ plus extraAccess unless IsLegacyWindows) and reads
// the value; a key that does not open gives empty text and found false.
QString ReadRegistryString(RegistryRoot root, const QString& subKey, const QString& valueName,
                           bool* found = nullptr, uint32_t extraAccess = 0);

// Always false here: no platform this runs on is an old one.
bool IsLegacyWindows();
