/*
 * Splits a packed 64-bit version into four 16-bit parts and formats a chosen number of them.
 */
#include "General/Util/VersionNumber.h"

VersionNumber VersionNumber::FromDoubleWords(uint32_t ms, uint32_t ls)
{
    VersionNumber v;
    // Example: ms 0x00030007 and ls 0x000C0005 give 3.7.12.5.
    v.major = static_cast<uint16_t>(ms >> 16);
    v.minor = static_cast<uint16_t>(ms & 0xFFFFu);
    v.build = static_cast<uint16_t>(ls >> 16);
    v.revision = static_cast<uint16_t>(ls & 0xFFFFu);
    return v;
}

QString VersionNumber::ToString(int parts) const
{
    // Widened to unsigned so that each part matches %u in asprintf.
    const unsigned a = major, b = minor, c = build, d = revision;
    switch (parts) {
    case 1:
        return QString::asprintf("%u", a);
    case 2:
        return QString::asprintf("%u.%u", a, b);
    case 3:
        return QString::asprintf("%u.%u.%u", a, b, c);
    default:
        return QString::asprintf("%u.%u.%u.%u", a, b, c, d);
    }
}
