/*
 * Checks OsVersionBlock in its three layers: ReadSection pulls raw bytes out of an ELF section,
 * Parse turns those bytes into version words and named string tables, and ReadFromFile joins the
 * two for a path. Fixture files come from ElfFixture, which builds an ELF file around chosen
 * section bytes, and from BlockBytes, which lays out a block by hand, so each layer can be given
 * inputs the build never embeds. The running test program carries a real block and serves as the
 * end-to-end case.
 */
#include "platform/os/OsVersionBlock.h"

#include "platform/os/OsFolders.h"
#include "tests/platform/os/ElfFixture.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using testsupport::ElfFixture;
using testsupport::TempDir;

// Encodes v as four bytes, least significant first, on any host: 0x00010002 becomes 02 00 01 00.
QByteArray Le32(uint32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
}

// A block in the embedded layout: magic, format, two versions, then texts.
QByteArray BlockBytes(std::initializer_list<const char*> texts, uint32_t format = 1)
{
    // The header is 24 bytes: 4 of magic, 4 of format and 16 for the four version words. Parse
    // reports the first word as fileVersionMS and the last as productVersionLS.
    QByteArray b = "FVVB" + Le32(format) + Le32(0x00010002) + Le32(0x00030004) + Le32(0x00050006) +
                   Le32(0x00070008);
    // Each text gets its own terminating NUL, so an empty string adds a single zero byte, which
    // the parser reads as an end marker.
    for (const char* t : texts)
        b.append(t).append('\0');
    return b;
}

TEST(OsVersionBlock, ReadsTheBlockTheBuildEmbeddedInThisProgram)
{
    // The expected values are those the build stored in this program. Find gives no value both for
    // an absent key and for an absent table name.
    const auto block = OsVersionBlock::ReadFromFile(OsFolders::ProgramFile());
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->fileVersionMS, (3u << 16) | 7u);
    EXPECT_EQ(block->fileVersionLS, (12u << 16) | 5u);
    EXPECT_EQ(block->productVersionMS, 65535u << 16);
    EXPECT_EQ(block->productVersionLS, (1u << 16) | 2u);
    EXPECT_EQ(block->Find("040904b0", "LegalCopyright"), QString("Copyright (C) Test Maker"));
    EXPECT_EQ(block->Find("040904b0", "Comments"), QString("with\ttab and \"quotes\""));
    EXPECT_FALSE(block->Find("040904b0", "ProductName").has_value());
    EXPECT_FALSE(block->Find("040704b0", "LegalCopyright").has_value());
}

TEST(OsVersionBlock, FilesWithoutABlockHaveNone)
{
    TempDir dir;
    QFile self(OsFolders::ProgramFile());
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    // Starts from a valid ELF image, this program's own bytes, so only the section table offset is
    // wrong.
    QByteArray brokenTable = self.readAll();
    // e_shoff far past the end of the file
    brokenTable.replace(0x28, 8, QByteArray("\xff\xff\xff\x7f\0\0\0\0", 8));

    ElfFixture otherName;
    // The content is a well-formed block, so a failure here can only come from the section name
    // not matching.
    otherName.sectionName = ".comment";
    otherName.content = BlockBytes({"", ""});

    const struct
    {
        const char* what;
        QString path;
    } cases[] = {
        {"program built without one", FOLVANE_NO_VERSION_BLOCK_EXE},
        {"missing file", dir.file("missing")},
        {"empty file", dir.write("empty", {})},
        {"text file", dir.write("text", "FVVB is not at the start of an ELF file\n")},
        {"ELF identification only", dir.write("ident", QByteArray("\x7f"
                                                                  "ELF\x02\x01\x01",
                                                                  7))},
        {"section table outside the file", dir.write("broken", brokenTable)},
        {"section of another name", dir.write("other", otherName.Build())},
    };
    // Every case must already fail in ReadSection, and ReadFromFile must not produce a block from
    // it either.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(OsVersionBlock::ReadSection(c.path).has_value());
        EXPECT_FALSE(OsVersionBlock::ReadFromFile(c.path).has_value());
    }
}

TEST(OsVersionBlock, SectionIsFoundInEitherClassAndByteOrderWithinItsSizeLimit)
{
    TempDir dir;
    // Exactly kMaxSize bytes is still accepted; the case with one byte more must be rejected.
    const QByteArray atLimit(OsVersionBlock::kMaxSize, 'x');
    const struct
    {
        bool is64;
        bool little;
        uint32_t type;
        QByteArray content;
        // An empty section or an SHT_NOBITS one, which holds no file bytes, counts as not found. A
        // found section must come back byte for byte.
        bool found;
    } cases[] = {
        {true, true, SHT_PROGBITS, "abc", true},   {false, true, SHT_PROGBITS, "abc", true},
        {true, false, SHT_PROGBITS, "abc", true},  {false, false, SHT_PROGBITS, "abc", true},
        {true, true, SHT_PROGBITS, {}, false},     {true, true, SHT_NOBITS, "abc", false},
        {true, true, SHT_PROGBITS, atLimit, true}, {true, true, SHT_PROGBITS, atLimit + "y", false},
    };
    // Each case writes a fresh file named by its index, so no case reads another case's fixture.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "class " << (c.is64 ? 64 : 32) << ", " << (c.little ? "LE" : "BE")
                     << ", type " << c.type << ", " << c.content.size() << " bytes");
        ElfFixture elf;
        elf.is64 = c.is64;
        elf.littleEndian = c.little;
        elf.sectionType = c.type;
        elf.content = c.content;
        const QString path = dir.write(QString("elf%1").arg(n++), elf.Build());
        const auto raw = OsVersionBlock::ReadSection(path);
        ASSERT_EQ(raw.has_value(), c.found);
        if (raw) {
            EXPECT_EQ(*raw, c.content);
        }
    }
}

TEST(OsVersionBlock, ParseTakesOnlyWellFormedBlocks)
{
    const struct
    {
        const char* what;
        QByteArray raw;
        // Texts after the header are a table name, then key and value pairs, with an empty key
        // closing the table and an empty table name closing the block. BlockBytes({""}) is
        // therefore a block with no tables.
        bool parses;
    } cases[] = {
        {"no tables", BlockBytes({""}), true},
        {"one table", BlockBytes({"040904b0", "LegalCopyright", "(C) X", "", ""}), true},
        {"wrong magic", "FVVX" + BlockBytes({""}).mid(4), false},
        {"unknown format", BlockBytes({""}, 2), false},
        {"cut in the versions", BlockBytes({""}).left(20), false},
        {"no end of the tables",
         BlockBytes({
             "040904b0",
             "",
         }),
         false},
        {"unterminated text", BlockBytes({"040904b0", "Key"}).chopped(1), false},
        {"key without value", BlockBytes({"040904b0", "Key"}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OsVersionBlock::Parse(c.raw).has_value(), c.parses);
    }
    // Two tables, the second starting after the empty string that closes the first. B's value is
    // empty but still stored, so Find gives an empty string rather than no value.
    const auto block = OsVersionBlock::Parse(
        BlockBytes({"040904b0", "A", "1", "B", "", "", "0407", "A", "2", "", ""}));
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->fileVersionMS, 0x00010002u);
    EXPECT_EQ(block->productVersionLS, 0x00070008u);
    EXPECT_EQ(block->Find("040904b0", "A"), QString("1"));
    EXPECT_EQ(block->Find("040904b0", "B"), QString(""));
    EXPECT_EQ(block->Find("0407", "A"), QString("2"));
}

} // namespace
