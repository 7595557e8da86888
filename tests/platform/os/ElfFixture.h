#pragma once

#include <QByteArray>

#include <cstdint>
#include <elf.h>

namespace testsupport {

// A minimal ELF file: header, one section with the given name, type and
// bytes, and the section-name table; either class and byte order.
struct ElfFixture
{
    bool is64 = true;
    bool littleEndian = true;
    QByteArray sectionName = ".folvane_version";
    uint32_t sectionType = SHT_PROGBITS;
    QByteArray content;

    QByteArray Build() const;
};

} // namespace testsupport
