#include "symbols.h"

#include <dlfcn.h>
#include <elf.h>
#include <host.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace check {

void* library_function(const char* name) {
    const tavn_host::library& lib = tavn_host::default_library();
    Dl_info info;
    if (!dladdr(lib.transposed(tavn_host::level::sse3), &info) || !info.dli_fbase) return nullptr;
    std::ifstream f(lib.path(), std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (file.size() < sizeof(ElfW(Ehdr))) return nullptr;
    const auto* eh = reinterpret_cast<const ElfW(Ehdr)*>(file.data());
    const auto* sh = reinterpret_cast<const ElfW(Shdr)*>(file.data() + eh->e_shoff);
    for (int k = 0; k < eh->e_shnum; ++k) {
        if (sh[k].sh_type != SHT_SYMTAB) continue;
        const char* strtab = file.data() + sh[sh[k].sh_link].sh_offset;
        const auto* sym = reinterpret_cast<const ElfW(Sym)*>(file.data() + sh[k].sh_offset);
        const size_t n = sh[k].sh_size / sizeof(ElfW(Sym));
        for (size_t i = 0; i < n; ++i)
            if (ELF32_ST_TYPE(sym[i].st_info) == STT_FUNC && std::strcmp(strtab + sym[i].st_name, name) == 0)
                return static_cast<char*>(info.dli_fbase) + sym[i].st_value;
    }
    return nullptr;
}

}  // namespace check
