// The library binds what it imports when it is loaded, and no slot of its
// PLT or GOT stays writable afterwards: the dynamic section asks for
// immediate binding, and every slot the loader fills for an imported
// symbol lies in the segment made read-only after relocation. Read with the
// readelf found on PATH.
#include <gtest/gtest.h>
#include <host.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>

#include "symbols.h"

namespace {

std::string readelf(const char* options) {
    return symbols::run(std::string("readelf -W ") + options + " '" + tavn_host::default_library().path() +
                        "' 2>/dev/null");
}

TEST(Binding, DynamicSectionAsksForImmediateBinding) {
    const std::string dynamic = readelf("-d");
    ASSERT_FALSE(dynamic.empty()) << "readelf (on PATH) read no dynamic section of "
                                  << tavn_host::default_library().path();
    EXPECT_TRUE(std::regex_search(dynamic, std::regex(R"(\(FLAGS\)\s+[^\n]*\bBIND_NOW\b)"))) << dynamic;
    EXPECT_TRUE(std::regex_search(dynamic, std::regex(R"(\(FLAGS_1\)\s+Flags:[^\n]*\bNOW\b)"))) << dynamic;
}

TEST(Binding, EverySlotOfAnImportIsReadOnlyAfterLoad) {
    // GNU_RELRO: offset, address, physical address, file size, memory size
    const std::string headers = readelf("-l");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        headers, m,
        std::regex(R"(GNU_RELRO\s+0x[0-9a-f]+\s+(0x[0-9a-f]+)\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+(0x[0-9a-f]+))")))
        << headers;
    const uint64_t first = std::stoull(m[1].str(), nullptr, 16);
    const uint64_t end = first + std::stoull(m[2].str(), nullptr, 16);

    const std::regex slot(R"(^([0-9a-f]+)\s+[0-9a-f]+\s+R_\w+_(JUMP_SLOT|GLOB_DAT)\s)");
    std::istringstream relocations(readelf("-r"));
    int slots = 0;
    for (std::string line; std::getline(relocations, line);) {
        std::smatch r;
        if (!std::regex_search(line, r, slot)) continue;
        ++slots;
        const uint64_t at = std::stoull(r[1].str(), nullptr, 16);
        EXPECT_TRUE(at >= first && at + sizeof(void*) <= end) << "writable after load: " << line;
    }
    // abort, memset and write at least
    EXPECT_GE(slots, 3);
}

}  // namespace
