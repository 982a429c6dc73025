// The built library seen from outside: its full symbol table (read with the
// binutils found on PATH), its dynamic exports, and the address at which it
// was loaded, so that a slot's address maps back to a name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace symbols {

struct symbol {
    uint64_t value = 0;  // as in the file (the load base not added)
    uint64_t size = 0;
    char type = '?';  // nm's letter: t, T, d, D, r, ...
    std::string name;
};

// Output of a shell command (empty when it fails).
std::string run(const std::string& command);

// `nm` of the library, defined symbols only; `dynamic` lists the exports.
std::vector<symbol> read(const std::string& library, bool dynamic = false);

// Every name defined at each file address.
std::multimap<uint64_t, std::string> by_address(const std::vector<symbol>& syms);

// Load base of the library that holds `address` (dladdr).
uintptr_t load_base(const void* address);

// File address of a function pointer inside the library.
inline uint64_t file_address(const void* p, uintptr_t base) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p) - base);
}

// Address of a named function of the loaded default library (hidden
// functions included: they stand in the file's symbol table), or nullptr.
void* library_function(const char* name);

}  // namespace symbols
