/*
 * Serialises an ElfFixture into an ELF image in memory: the file header, then the section's bytes
 * (left out for SHT_NOBITS), then the section-name table, then three section headers. Writer lays
 * out each integer in the chosen byte order at the width the ELF class needs. Build works out
 * every offset before writing anything, so the file header can point at the section headers that
 * come last.
 */
#include "tests/platform/os/ElfFixture.h"

namespace testsupport {

namespace {

class Writer
{
public:
    explicit Writer(bool little) : m_little(little) {}
    void Put(uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            // Little endian writes the low byte first: Put(0x0102, 2) gives 02 01, big endian
            // gives 01 02.
            const int shift = 8 * (m_little ? i : bytes - 1 - i);
            out.append(static_cast<char>((v >> shift) & 0xFF));
        }
    }
    QByteArray out;

private:
    bool m_little;
};

} // namespace

QByteArray ElfFixture::Build() const
{
    const int word = is64 ? 8 : 4;
    const uint64_t ehdrSize = is64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
    const uint64_t shdrSize = is64 ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr);
    // The name table holds an empty name at 0, the section's name at 1, then .shstrtab after its
    // nul. For ".folvane_version" (16 bytes), .shstrtab starts at 18, the offset the third header
    // is given.
    const QByteArray names = QByteArray(1, '\0') + sectionName + '\0' + ".shstrtab" + '\0';
    const uint64_t contentOffset = ehdrSize;
    const uint64_t contentSize = static_cast<uint64_t>(content.size());
    // A SHT_NOBITS section takes no room in the file, so the table follows the header directly,
    // while the section header still reports contentSize.
    const uint64_t namesOffset = contentOffset + (sectionType == SHT_NOBITS ? 0 : contentSize);
    const uint64_t shoff = namesOffset + static_cast<uint64_t>(names.size());

    Writer w(littleEndian);
    // e_ident
    w.out.append(ELFMAG, SELFMAG);
    w.Put(is64 ? ELFCLASS64 : ELFCLASS32, 1);
    w.Put(littleEndian ? ELFDATA2LSB : ELFDATA2MSB, 1);
    w.Put(EV_CURRENT, 1);
    // e_ident is EI_NIDENT bytes long; seven were written above (four magic bytes, class, data,
    // version), and zeros fill the rest.
    w.out.append(EI_NIDENT - 7, '\0');
    w.Put(ET_EXEC, 2);    // e_type
    w.Put(EM_X86_64, 2);  // e_machine
    w.Put(EV_CURRENT, 4); // e_version
    w.Put(0, word);       // e_entry
    w.Put(0, word);       // e_phoff
    w.Put(shoff, word);   // e_shoff
    w.Put(0, 4);          // e_flags
    w.Put(ehdrSize, 2);   // e_ehsize
    w.Put(0, 2);          // e_phentsize
    w.Put(0, 2);          // e_phnum
    w.Put(shdrSize, 2);   // e_shentsize
    // The headers are the null section, the fixture's section and the name table, which is why
    // e_shstrndx is 2.
    w.Put(3, 2);          // e_shnum
    w.Put(2, 2);          // e_shstrndx
    if (sectionType != SHT_NOBITS)
        w.out.append(content);
    w.out.append(names);

    auto section = [&](uint32_t name, uint32_t type, uint64_t offset, uint64_t size) {
        w.Put(name, 4); // sh_name
        w.Put(type, 4); // sh_type
        w.Put(0, word); // sh_flags
        w.Put(0, word); // sh_addr
        w.Put(offset, word);
        w.Put(size, word);
        w.Put(0, 4);    // sh_link
        w.Put(0, 4);    // sh_info
        w.Put(1, word); // sh_addralign
        w.Put(0, word); // sh_entsize
    };
    section(0, SHT_NULL, 0, 0);
    section(1, sectionType, contentOffset, contentSize);
    section(static_cast<uint32_t>(2 + sectionName.size()), SHT_STRTAB, namesOffset,
            static_cast<uint64_t>(names.size()));
    return w.out;
}

} // namespace testsupport
