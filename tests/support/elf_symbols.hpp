// The symbols a shared object exports, read from its dynamic symbol table: what a caller of
// the library can link against.
#pragma once

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace elf_symbols {

enum class Kind { functions, all };

namespace detail {
template <typename T>
bool readAt(const std::string& image, std::uint64_t offset, T& value) {
  if (offset > image.size() || image.size() - offset < sizeof(T)) return false;
  std::memcpy(&value, image.data() + offset, sizeof(T));
  return true;
}
}  // namespace detail

// The visible symbols of a 64-bit ELF shared object that it defines, or that it takes from
// others (only functions, or every function and object); empty when the file is no such object.
inline std::set<std::string> dynamicSymbols(const std::string& path, Kind kind, bool defined) {
  std::ifstream in(path, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr header{};
  if (!detail::readAt(image, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64) {
    return {};
  }
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (!detail::readAt(image, header.e_shoff + i * header.e_shentsize, sections[i])) return {};
  }
  std::set<std::string> names;
  for (const Elf64_Shdr& symbols : sections) {
    if (symbols.sh_type != SHT_DYNSYM || symbols.sh_link >= sections.size()) continue;
    const Elf64_Shdr& strings = sections[symbols.sh_link];
    for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= symbols.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol{};
      if (!detail::readAt(image, symbols.sh_offset + at, symbol) || symbol.st_name >= strings.sh_size) break;
      const unsigned type = ELF64_ST_TYPE(symbol.st_info);
      const bool wanted = type == STT_FUNC || (kind == Kind::all && type == STT_OBJECT);
      const bool visible = ELF64_ST_BIND(symbol.st_info) != STB_LOCAL &&
                           ELF64_ST_VISIBILITY(symbol.st_other) != STV_HIDDEN;
      const char* start = image.data() + strings.sh_offset + symbol.st_name;
      if (wanted && visible && (symbol.st_shndx != SHN_UNDEF) == defined) {
        names.emplace(start, strnlen(start, strings.sh_size - symbol.st_name));
      }
    }
  }
  return names;
}

inline std::set<std::string> exported(const std::string& path, Kind kind) { return dynamicSymbols(path, kind, true); }
inline std::set<std::string> imported(const std::string& path, Kind kind) { return dynamicSymbols(path, kind, false); }

// The unmangled functions: a library's flat C interface.
inline std::set<std::string> exportedCFunctions(const std::string& path) {
  std::set<std::string> names;
  for (const std::string& name : exported(path, Kind::functions)) {
    if (name.rfind("_Z", 0) != 0) names.insert(name);
  }
  return names;
}

}  // namespace elf_symbols
