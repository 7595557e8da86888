#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Attribute bits of a file-system entry, with the values the system's callers
// test. Offline, sparse and temporary never occur on this platform.
class OsFileAttributes
{
public:
    static constexpr uint32_t kDirectory = 0x10;
    static constexpr uint32_t kNormal = 0x80;
    static constexpr uint32_t kTemporary = 0x100;
    static constexpr uint32_t kSparseFile = 0x200;
    static constexpr uint32_t kOffline = 0x1000;

    // The attributes of `path`, links followed; nothing when the entry cannot
    // be read (missing, no access, ...). A folder has kDirectory; any other
    // entry has kNormal.
    static std::optional<uint32_t> Get(const QString& path);
};
