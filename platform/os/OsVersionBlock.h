#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

// The version block that the build embeds into a program file (the ELF
// section ".folvane_version", written by folvane_embed_version_block): a file
// version, a product version, and tables of version texts by language and
// code page ("040904b0").
class OsVersionBlock
{
public:
    static constexpr const char* kSectionName = ".folvane_version";
    // Larger sections are not taken for a version block.
    static constexpr uint64_t kMaxSize = 1024 * 1024;

    // Each version as two 32-bit words: major << 16 | minor, build << 16 | revision.
    uint32_t fileVersionMS = 0;
    uint32_t fileVersionLS = 0;
    uint32_t productVersionMS = 0;
    uint32_t productVersionLS = 0;
    // table name -> (key -> value)
    std::map<QString, std::map<QString, QString>> tables;

    // The raw bytes of the section in the ELF file at path; nothing when the
    // file cannot be read, is no ELF file, has no such section, or the
    // section is empty or larger than kMaxSize.
    static std::optional<QByteArray> ReadSection(const QString& path);

    // Parses raw section bytes; nothing when they are not a well-formed block.
    static std::optional<OsVersionBlock> Parse(const QByteArray& raw);

    // ReadSection, then Parse.
    static std::optional<OsVersionBlock> ReadFromFile(const QString& path);

    // The value of key in table, if any.
    std::optional<QString> Find(const QString& table, const QString& key) const;
};
