#pragma once

#include <QString>

#include <cstdint>

// One four-part version.
struct VersionNumber
{
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t build = 0;
    uint16_t revision = 0;

    // From the most and least significant double words of a 64-bit version:
    // major and minor are the high and low word of ms, build and revision
    // those of ls.
    static VersionNumber FromDoubleWords(uint32_t ms, uint32_t ls);

    // 1: "major"; 2: "major.minor"; 3: "major.minor.build"; any other value
    // all four parts. Example: 3.7.12.5 with 2 gives "3.7", with 0 "3.7.12.5".
    QString ToString(int parts) const;
};
