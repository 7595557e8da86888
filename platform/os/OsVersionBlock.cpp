/*
 * Finds a named section in an ELF file of either class and byte order, then decodes it as a
 * version block made of fixed version words followed by text tables. ReadSection works in stages:
 * the identification, the header, the section header table, the section-name strings, and finally
 * the wanted section's bytes. Each offset and size is checked against the file size before the
 * file is seeked. ElfReader and SectionAt decode fields from bytes already read, and Parse walks
 * the block with NextText and Le32.
 */
#include "platform/os/OsVersionBlock.h"

#include <QFile>

#include <cstring>
#include <elf.h>

namespace {

// Reads fixed-size fields of an ELF file of either class and byte order,
// with every offset checked against the data read so far.
class ElfReader
{
public:
    ElfReader(const QByteArray& data, bool is64, bool littleEndian)
        : m_data(data), m_is64(is64), m_little(littleEndian)
    {}

    bool Has(uint64_t offset, uint64_t size) const
    {
        const auto total = static_cast<uint64_t>(m_data.size());
        // The test is written as a subtraction so that offset plus size cannot overflow; the first
        // test keeps total - offset from wrapping below zero.
        return offset <= total && size <= total - offset;
    }

    uint64_t Unsigned(uint64_t offset, int bytes) const
    {
        uint64_t v = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(m_data.constData()) + offset;
        for (int i = 0; i < bytes; ++i) {
            // Builds the value from its most significant byte first: for little-endian bytes 01 02
            // it takes index 1 and then index 0, giving 0x0201.
            const int index = m_little ? bytes - 1 - i : i;
            v = (v << 8) | p[index];
        }
        return v;
    }

    // A word of the file's natural size (Elf32_Addr/Off or Elf64_Addr/Off/Xword).
    uint64_t Word(uint64_t offset) const { return Unsigned(offset, m_is64 ? 8 : 4); }
    bool Is64() const { return m_is64; }

private:
    // This is held by reference, so the reader must not outlive the byte array it was built over.
    const QByteArray& m_data;
    bool m_is64;
    bool m_little;
};

struct Section
{
    uint32_t name = 0;
    uint32_t type = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
};

std::optional<Section> SectionAt(const ElfReader& r, uint64_t headerOffset)
{
    // sh_name, sh_type, sh_flags, sh_addr, sh_offset, sh_size: in both classes
    // the first two are 32-bit and the rest natural words.
    const uint64_t word = r.Is64() ? 8 : 4;
    // These are enough bytes for sh_name through sh_size: 24 in a 32-bit file, 40 in a 64-bit one.
    if (!r.Has(headerOffset, 8 + 4 * word))
        return std::nullopt;
    Section s;
    s.name = static_cast<uint32_t>(r.Unsigned(headerOffset, 4));
    s.type = static_cast<uint32_t>(r.Unsigned(headerOffset + 4, 4));
    s.offset = r.Word(headerOffset + 8 + 2 * word);
    s.size = r.Word(headerOffset + 8 + 3 * word);
    return s;
}

// Reads the next NUL-terminated text at pos; nothing when no NUL follows.
std::optional<QString> NextText(const QByteArray& raw, qsizetype& pos)
{
    const qsizetype end = raw.indexOf('\0', pos);
    if (end < 0)
        return std::nullopt;
    QString text = QString::fromUtf8(raw.constData() + pos, end - pos);
    pos = end + 1;
    return text;
}

uint32_t Le32(const QByteArray& raw, qsizetype pos)
{
    const auto* p = reinterpret_cast<const unsigned char*>(raw.constData()) + pos;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

std::optional<QByteArray> OsVersionBlock::ReadSection(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;

    // 1. The identification and the header.
    QByteArray head = file.read(EI_NIDENT);
    if (head.size() != EI_NIDENT || std::memcmp(head.constData(), ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    const int elfClass = head[EI_CLASS];
    const int elfData = head[EI_DATA];
    if ((elfClass != ELFCLASS32 && elfClass != ELFCLASS64) ||
        (elfData != ELFDATA2LSB && elfData != ELFDATA2MSB))
        return std::nullopt;
    const bool is64 = elfClass == ELFCLASS64;
    const qint64 headerSize = is64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
    if (!file.seek(0))
        return std::nullopt;
    const QByteArray header = file.read(headerSize);
    ElfReader h(header, is64, elfData == ELFDATA2LSB);
    if (!h.Has(0, headerSize))
        return std::nullopt;
    const uint64_t shoff =
        is64 ? h.Word(offsetof(Elf64_Ehdr, e_shoff)) : h.Word(offsetof(Elf32_Ehdr, e_shoff));
    const uint64_t shentsize =
        h.Unsigned(is64 ? offsetof(Elf64_Ehdr, e_shentsize) : offsetof(Elf32_Ehdr, e_shentsize), 2);
    uint64_t shnum =
        h.Unsigned(is64 ? offsetof(Elf64_Ehdr, e_shnum) : offsetof(Elf32_Ehdr, e_shnum), 2);
    uint64_t shstrndx =
        h.Unsigned(is64 ? offsetof(Elf64_Ehdr, e_shstrndx) : offsetof(Elf32_Ehdr, e_shstrndx), 2);
    const uint64_t minEntry = is64 ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr);
    // An offset of 0 means the file has no section header table, and a smaller entry size could
    // not hold the fields that SectionAt reads.
    if (shoff == 0 || shentsize < minEntry)
        return std::nullopt;

    // 2. The section headers. Large counts live in the first header.
    const auto fileSize = static_cast<uint64_t>(file.size());
    if (shoff >= fileSize || !file.seek(static_cast<qint64>(shoff)))
        return std::nullopt;
    const QByteArray first = file.read(static_cast<qint64>(shentsize));
    ElfReader firstReader(first, is64, elfData == ELFDATA2LSB);
    const auto zeroth = SectionAt(firstReader, 0);
    if (!zeroth)
        return std::nullopt;
    // ELF extended numbering applies here: when the section count or the string-table index does
    // not fit its header field, it is kept in sh_size or sh_link of section 0.
    if (shnum == 0)
        shnum = zeroth->size;
    if (shstrndx == SHN_XINDEX)
        shstrndx = is64 ? firstReader.Unsigned(offsetof(Elf64_Shdr, sh_link), 4)
                        : firstReader.Unsigned(offsetof(Elf32_Shdr, sh_link), 4);
    // Bounds the count by what fits between shoff and the end of the file, which also keeps shnum
    // * shentsize from overflowing. For example, a 10000-byte file with shoff 9000 and 64-byte
    // entries allows at most 15 entries.
    if (shnum == 0 || shstrndx >= shnum || shnum > (fileSize - shoff) / shentsize)
        return std::nullopt;
    if (!file.seek(static_cast<qint64>(shoff)))
        return std::nullopt;
    const QByteArray table = file.read(static_cast<qint64>(shnum * shentsize));
    ElfReader t(table, is64, elfData == ELFDATA2LSB);

    // 3. The section names.
    const auto names = SectionAt(t, shstrndx * shentsize);
    // A SHT_NOBITS section has no bytes in the file, so its offset cannot be read.
    if (!names || names->type == SHT_NOBITS || names->offset >= fileSize ||
        names->size > fileSize - names->offset || !file.seek(static_cast<qint64>(names->offset)))
        return std::nullopt;
    const QByteArray nameData = file.read(static_cast<qint64>(names->size));
    const QByteArray wanted(kSectionName);

    // 4. The section by its name.
    for (uint64_t i = 0; i < shnum; ++i) {
        const auto s = SectionAt(t, i * shentsize);
        // sh_name is an offset into the name strings, and names that start past their end are
        // skipped.
        if (!s || s->name >= static_cast<uint64_t>(nameData.size()))
            continue;
        const qsizetype nameEnd = nameData.indexOf('\0', s->name);
        // Compares the whole name up to its NUL, so a longer name that only begins with the wanted
        // one does not match.
        if (nameEnd < 0 || nameData.mid(s->name, nameEnd - s->name) != wanted)
            continue;
        // The first section with that name decides the result: if it is unusable, later sections
        // with the same name are not tried.
        if (s->type == SHT_NOBITS || s->size == 0 || s->size > kMaxSize || s->offset >= fileSize ||
            s->size > fileSize - s->offset || !file.seek(static_cast<qint64>(s->offset)))
            return std::nullopt;
        QByteArray data = file.read(static_cast<qint64>(s->size));
        if (static_cast<uint64_t>(data.size()) != s->size)
            return std::nullopt;
        return data;
    }
    return std::nullopt;
}

std::optional<OsVersionBlock> OsVersionBlock::Parse(const QByteArray& raw)
{
    // The fixed part is the tag, a little-endian format number that must be 1, and four
    // little-endian version words, 24 bytes in all.
    constexpr qsizetype kFixed = 4 + 4 + 16;
    if (raw.size() < kFixed || !raw.startsWith("FVVB") || Le32(raw, 4) != 1)
        return std::nullopt;
    OsVersionBlock block;
    block.fileVersionMS = Le32(raw, 8);
    block.fileVersionLS = Le32(raw, 12);
    block.productVersionMS = Le32(raw, 16);
    block.productVersionLS = Le32(raw, 20);
    qsizetype pos = kFixed;
    // Tables follow, each a NUL-terminated name and then key/value texts ended by an empty key. An
    // empty table name ends the block, and any bytes after it are ignored. One text without its
    // NUL makes the whole block fail.
    for (;;) {
        const auto tableName = NextText(raw, pos);
        if (!tableName)
            return std::nullopt;
        if (tableName->isEmpty())
            return block;
        // A repeated table name adds to the same map, and a repeated key keeps the later value.
        auto& table = block.tables[*tableName];
        for (;;) {
            const auto key = NextText(raw, pos);
            if (!key)
                return std::nullopt;
            if (key->isEmpty())
                break;
            const auto value = NextText(raw, pos);
            if (!value)
                return std::nullopt;
            table[*key] = *value;
        }
    }
}

std::optional<OsVersionBlock> OsVersionBlock::ReadFromFile(const QString& path)
{
    const auto raw = ReadSection(path);
    if (!raw)
        return std::nullopt;
    return Parse(*raw);
}

std::optional<QString> OsVersionBlock::Find(const QString& table, const QString& key) const
{
    const auto t = tables.find(table);
    if (t == tables.end())
        return std::nullopt;
    const auto v = t->second.find(key);
    if (v == t->second.end())
        return std::nullopt;
    return v->second;
}
