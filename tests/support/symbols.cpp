/*
 * Reads a library's symbols by running nm through a shell and splitting its text into records, and
 * finds load addresses with dladdr. library_function joins the two: load base plus file value
 * gives the address in this process. A failed command yields empty text, hence an empty symbol
 * list and no match.
 */
#include "symbols.h"

#include <dlfcn.h>
#include <host.h>

#include <cstdio>
#include <sstream>

namespace symbols {

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // A nonzero exit status drops what was already read, so callers get no partial table.
    if (pclose(p) != 0) out.clear();
    return out;
}

std::vector<symbol> read(const std::string& library, bool dynamic) {
    std::vector<symbol> out;
    const std::string text =
        run(std::string("nm -S --defined-only ") + (dynamic ? "-D " : "") + "'" + library + "' 2>/dev/null");
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // "value [size] type name"
        std::istringstream f(line);
        std::vector<std::string> w;
        for (std::string s; f >> s;) w.push_back(s);
        // Three words mean a symbol without a size: "1040 t f" gives value 0x1040, type t and size
        // 0.
        if (w.size() < 3) continue;
        symbol s;
        s.value = std::stoull(w[0], nullptr, 16);
        if (w.size() >= 4) {
            s.size = std::stoull(w[1], nullptr, 16);
            s.type = w[2][0];
            s.name = w[3];
        } else {
            s.type = w[1][0];
            s.name = w[2];
        }
        out.push_back(s);
    }
    return out;
}

std::multimap<uint64_t, std::string> by_address(const std::vector<symbol>& syms) {
    std::multimap<uint64_t, std::string> m;
    for (const symbol& s : syms) m.emplace(s.value, s.name);
    return m;
}

uintptr_t load_base(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info)) return 0;
    return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

void* library_function(const char* name) {
    const tavn_host::library& lib = tavn_host::default_library();
    // Read on the first call and kept, since reading starts a process.
    static const std::vector<symbol> syms = read(lib.path());
    const uintptr_t base = load_base(reinterpret_cast<const void*>(lib.transposed(tavn_host::level::sse3)));
    for (const symbol& s : syms)
        if (s.name == name && (s.type == 't' || s.type == 'T')) return reinterpret_cast<void*>(base + s.value);
    return nullptr;
}

}  // namespace symbols
