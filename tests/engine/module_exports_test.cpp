// The built module shows the world its interface and nothing else: its
// dynamic symbol table defines exactly these names, functions and data.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Defined dynamic symbols of an ELF64 file, by name, with their ELF type.
std::map<std::string, unsigned> defined_dynamic_symbols(const std::string &path) {
    // A file that cannot be opened leaves the image empty, and the header read below then throws
    // instead of giving an empty symbol map.
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> image{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    // Gives a pointer to size bytes at offset, or throws. Comparing size with what is left avoids
    // a sum that could wrap: in a 100-byte image, offset 90 and size 20 fail because 20 is more
    // than 10.
    const auto at = [&](size_t offset, size_t size) {
        if (offset > image.size() || size > image.size() - offset)
            throw std::runtime_error(path + ": truncated ELF file");
        return image.data() + offset;
    };
    Elf64_Ehdr header;
    // Headers and symbols are copied out, because the char buffer promises no alignment for the
    // ELF structs.
    std::memcpy(&header, at(0, sizeof header), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error(path + ": not an ELF64 file");
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), at(header.e_shoff, sections.size() * sizeof(Elf64_Shdr)),
                sections.size() * sizeof(Elf64_Shdr));
    std::map<std::string, unsigned> symbols;
    for (const Elf64_Shdr &section : sections) {
        // Only the dynamic table counts, as it is what the loader resolves names from; the full
        // symbol table would also list local names.
        if (section.sh_type != SHT_DYNSYM)
            continue;
        // sh_link of a symbol table is the index of its string table, and a bad index throws here.
        const Elf64_Shdr &names = sections.at(section.sh_link);
        const char *strings = at(names.sh_offset, names.sh_size);
        for (size_t i = 0; i < section.sh_size / sizeof(Elf64_Sym); ++i) {
            Elf64_Sym sym;
            std::memcpy(&sym, at(section.sh_offset + i * sizeof sym, sizeof sym), sizeof sym);
            // Undefined entries are the module's imports. Name offset 0 means no name, as in the
            // null entry that starts each table, and an offset past the strings cannot be read.
            if (sym.st_shndx == SHN_UNDEF || sym.st_name == 0 || sym.st_name >= names.sh_size)
                continue;
            // The key runs to the next NUL in the string table. A name that occurs twice keeps one
            // entry, with the type seen last.
            symbols[strings + sym.st_name] = ELF64_ST_TYPE(sym.st_info);
        }
    }
    return symbols;
}

TEST(ModuleExports, ExactlyTheEntryPointsEngineFunctionsAndConstantData) {
    // Comparing whole maps catches a missing name, an extra one and a wrong type alike, so a new
    // export has to be added here too.
    const std::map<std::string, unsigned> expected = {
        {"_icv_open", STT_FUNC},           {"_icv_open_attr", STT_FUNC},
        {"_icv_iconv", STT_FUNC},          {"_icv_close", STT_FUNC},
        {"_icv_iconvctl", STT_FUNC},       {"_icv_iconvstr", STT_FUNC},
        {"_generic_iconv_open", STT_FUNC}, {"_generic_iconv_close", STT_FUNC},
        {"_generic_iconv", STT_FUNC},      {"ucs2le_desc", STT_OBJECT},
        {"johap92_desc", STT_OBJECT},      {"utf2njh_tbl", STT_OBJECT},
        {"njh2utf_tbl", STT_OBJECT},
    };
    EXPECT_EQ(defined_dynamic_symbols(ICV_TEST_MODULE_PATH), expected);
}

// Every other pair the same way, with its own two descriptors.
TEST(ModuleExports, EveryPairShowsItsOwnDescriptorsAndNothingElse) {
    // The file name gives the source first and the target second, in the same order as the two
    // descriptor names.
    const struct {
        const char *file;
        const char *from_desc, *to_desc;
    } pairs[] = {
        {"JOHAP92%UCS-2LE.so", "johap92_desc", "ucs2le_desc"},
        {"UTF-8%JOHAP92.so", "utf8_desc", "johap92_desc"},
        {"UTF-16LE%JOHAP92.so", "utf16le_desc", "johap92_desc"},
        {"UTF-16BE%JOHAP92.so", "utf16be_desc", "johap92_desc"},
        {"UTF-16%JOHAP92.so", "utf16_desc", "johap92_desc"},
        {"JOHAP92%UTF-8.so", "johap92_desc", "utf8_desc"},
        {"JOHAP92%UTF-16LE.so", "johap92_desc", "utf16le_desc"},
        {"JOHAP92%UTF-16BE.so", "johap92_desc", "utf16be_desc"},
        {"JOHAP92%UTF-16.so", "johap92_desc", "utf16_desc"},
    };
    for (const auto &p : pairs) {
        // These eleven names are common to the pairs; the two descriptors added below make
        // thirteen. A descriptor of some other codec that slipped into a module would show up as
        // an extra name.
        std::map<std::string, unsigned> expected = {
            {"_icv_open", STT_FUNC},           {"_icv_open_attr", STT_FUNC},
            {"_icv_iconv", STT_FUNC},          {"_icv_close", STT_FUNC},
            {"_icv_iconvctl", STT_FUNC},       {"_icv_iconvstr", STT_FUNC},
            {"_generic_iconv_open", STT_FUNC}, {"_generic_iconv_close", STT_FUNC},
            {"_generic_iconv", STT_FUNC},      {"utf2njh_tbl", STT_OBJECT},
            {"njh2utf_tbl", STT_OBJECT},
        };
        expected[p.from_desc] = STT_OBJECT;
        expected[p.to_desc] = STT_OBJECT;
        EXPECT_EQ(defined_dynamic_symbols(std::string(ICV_MODULE_DIR) + "/" + p.file), expected)
            << p.file;
    }
}

}  // namespace
