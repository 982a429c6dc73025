// Each level's code, and whatever it calls inside the library, uses no
// instruction beyond the level: the built library is disassembled with the
// objdump found on PATH. Calls through the PLT or the GOT (libc) are not
// followed.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "symbols.h"

using tavn_host::level;

namespace {

struct instruction {
    uint64_t address;
    std::string mnemonic, operands;
};
struct function {
    std::string name;
    std::vector<instruction> code;
};

// ---- the rules of each level ----

bool starts(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool any_of_prefix(const std::string& m, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (starts(m, p)) return true;
    return false;
}

// Instructions of SSE3 and later, outside SSE2 (legacy encodings).
bool beyond_sse2(const std::string& m) {
    static const std::set<std::string> sse3 = {"addsubps", "addsubpd", "haddps",   "haddpd", "hsubps", "hsubpd",
                                               "movddup",  "movshdup", "movsldup", "lddqu",  "fisttp", "fisttpl",
                                               "fisttps",  "fisttpll", "monitor",  "mwait"};
    if (sse3.count(m)) return true;
    // SSSE3
    if (any_of_prefix(m, {"pshufb", "palignr", "pabs", "phadd", "phsub", "pmaddubsw", "pmulhrsw", "psign"}))
        return true;
    return false;
}
bool beyond_ssse3(const std::string& m) {
    static const std::set<std::string> sse41 = {
        "blendps",  "blendpd",   "blendvps", "blendvpd", "pblendw", "pblendvb",   "ptest",    "pminsb",  "pminsd",
        "pminuw",   "pminud",    "pmaxsb",   "pmaxsd",   "pmaxuw",  "pmaxud",     "pmulld",   "pmuldq",  "roundps",
        "roundpd",  "roundss",   "roundsd",  "pextrb",   "pextrd",  "pextrq",     "pinsrb",   "pinsrd",  "pinsrq",
        "insertps", "extractps", "dpps",     "dppd",     "mpsadbw", "phminposuw", "packusdw", "pcmpeqq", "movntdqa"};
    return sse41.count(m) || starts(m, "pmovsx") || starts(m, "pmovzx");
}
bool beyond_sse41(const std::string& m) {
    return any_of_prefix(m, {"pcmpgtq", "pcmpestr", "pcmpistr", "crc32", "popcnt", "aes", "pclmul", "sha"});
}
// Extensions that no level is built with.
bool foreign_extension(const std::string& m) {
    static const std::set<std::string> bits = {"andn",  "bextr", "blsi",  "blsmsk", "blsr", "tzcnt",
                                               "lzcnt", "shlx",  "shrx",  "sarx",   "rorx", "pdep",
                                               "pext",  "mulx",  "movbe", "adcx",   "adox"};
    return bits.count(m) != 0;
}
bool is_vex(const std::string& m) { return m[0] == 'v'; }

// First-generation AVX only: no AVX2, FMA, F16C or AVX-512.
bool beyond_avx(const std::string& m, const std::string& ops) {
    static const std::regex evex_register(R"(%([xy]mm(1[6-9]|2[0-9]|3[01])|zmm\d+|k[0-7]\b))");
    if (std::regex_search(ops, evex_register) || ops.find('{') != std::string::npos) return true;
    if (m[0] == 'k') return true;  // mask-register instructions
    if (any_of_prefix(m, {"vfmadd", "vfmsub", "vfnmadd", "vfnmsub", "vcvtph2ps", "vcvtps2ph", "vpternlog"}))
        return true;
    if (any_of_prefix(
            m, {"vpbroadcast", "vbroadcasti128", "vpermd", "vpermq", "vpermps", "vpermpd", "vperm2i128", "vgather",
                "vpgather", "vinserti128", "vextracti128", "vpmaskmov", "vpsllv", "vpsrlv", "vpsrav", "vpblendd"}))
        return true;
    static const std::regex evex_move(R"(^vmovdq[au](8|16|32|64)$)");
    if (std::regex_match(m, evex_move)) return true;
    // broadcast from a register is AVX2; from memory it is AVX
    if ((m == "vbroadcastss" || m == "vbroadcastsd") && starts(ops, "%")) return true;
    // 256-bit integer operations are AVX2, apart from the few AVX ones
    if (starts(m, "vp") && ops.find("%ymm") != std::string::npos &&
        !any_of_prefix(m, {"vptest", "vpermilps", "vpermilpd", "vperm2f128"}))
        return true;
    return false;
}

// Why an instruction is beyond a level, or "" when it is allowed.
std::string violation(level l, const std::string& m, const std::string& ops) {
    if (m.empty()) return "";
    if (foreign_extension(m)) return "an extension no level is built with";
    if (tavn_host::has_avx(l)) return beyond_avx(m, ops) ? "beyond first-generation AVX" : "";
    if (is_vex(m)) return tavn_host::has_sse41(l) ? "VEX in SSE4.1 code" : "VEX in SSE2 code";
    if (tavn_host::has_sse41(l)) return beyond_sse41(m) ? "beyond SSE4.1" : "";
    if (beyond_sse2(m) || beyond_ssse3(m) || beyond_sse41(m)) return "beyond SSE2";
    return "";
}

TEST(IsaAudit, RulesCatchWhatTheyShould) {
    struct rule_case {
        level l;
        const char* mnemonic;
        const char* operands;
        bool allowed;
    } cases[] = {
        {level::sse3, "mulps", "%xmm1,%xmm0", true},
        {level::sse3, "pshufd", "$0x55,%xmm1,%xmm0", true},
        {level::sse3, "cvttps2dq", "%xmm0,%xmm1", true},
        {level::sse3, "haddps", "%xmm1,%xmm0", false},
        {level::sse3, "movshdup", "%xmm1,%xmm0", false},
        {level::sse3, "pshufb", "%xmm1,%xmm0", false},
        {level::sse3, "pminsd", "%xmm1,%xmm0", false},
        {level::sse3, "roundps", "$0x9,%xmm1,%xmm0", false},
        {level::sse3, "pextrd", "$0x1,%xmm0,%eax", false},
        {level::sse3, "pmovzxbd", "%xmm1,%xmm0", false},
        {level::sse3, "vmovaps", "%xmm1,%xmm0", false},
        {level::sse41, "pminsd", "%xmm1,%xmm0", true},
        {level::sse41, "blendvps", "%xmm0,%xmm2,%xmm1", true},
        {level::sse41, "pshufb", "%xmm1,%xmm0", true},
        {level::sse41, "pcmpgtq", "%xmm1,%xmm0", false},
        {level::sse41, "popcnt", "%eax,%eax", false},
        {level::sse41, "vzeroupper", "", false},
        {level::avx10, "vinsertf128", "$0x1,%xmm1,%ymm0,%ymm0", true},
        {level::avx10, "vperm2f128", "$0x11,%ymm3,%ymm3,%ymm3", true},
        {level::avx10, "vpaddd", "%xmm1,%xmm2,%xmm3", true},
        {level::avx10, "vptest", "%ymm1,%ymm1", true},
        {level::avx10, "vbroadcastss", "0x10(%rax),%ymm0", true},
        {level::avx10, "vpaddd", "%ymm1,%ymm2,%ymm3", false},
        {level::avx10, "vbroadcastss", "%xmm0,%ymm0", false},
        {level::avx10, "vpbroadcastd", "%xmm0,%xmm0", false},
        {level::avx10, "vpermd", "%ymm0,%ymm1,%ymm2", false},
        {level::avx10, "vinserti128", "$0x1,%xmm1,%ymm0,%ymm0", false},
        {level::avx10, "vfmadd231ps", "%xmm1,%xmm2,%xmm3", false},
        {level::avx10, "vcvtph2ps", "%xmm1,%xmm2", false},
        {level::avx10, "vaddps", "%zmm1,%zmm2,%zmm3", false},
        {level::avx10, "vaddps", "%xmm17,%xmm2,%xmm3", false},
        {level::avx10, "vmovups", "%xmm1,(%rax){%k1}", false},
        {level::avx10, "kmovw", "%k1,%eax", false},
        {level::avx10, "tzcnt", "%eax,%eax", false},
    };
    for (const rule_case& c : cases)
        EXPECT_EQ(violation(c.l, c.mnemonic, c.operands).empty(), c.allowed)
            << tavn_host::level_name(c.l) << ": " << c.mnemonic << " " << c.operands;
}

// ---- the disassembly ----

const char* const prefixes[] = {"rep",     "repz", "repe", "repnz", "repne", "lock", "data16", "addr32",
                                "notrack", "bnd",  "cs",   "ds",    "ss",    "es",   "fs",     "gs"};

bool is_prefix(const std::string& w) {
    for (const char* p : prefixes)
        if (w == p) return true;
    return false;
}

// The functions of objdump's disassembly text, by start address.
std::map<uint64_t, function> parse_disassembly(const std::string& text) {
    std::map<uint64_t, function> out;
    static const std::regex header(R"(^([0-9a-f]+) <(.+)>:$)");
    static const std::regex insn(R"(^\s+([0-9a-f]+):\s+(.*)$)");
    std::istringstream lines(text);
    std::string line;
    function* current = nullptr;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, header)) {
            const uint64_t a = std::stoull(m[1], nullptr, 16);
            current = &out[a];
            current->name = m[2];
            continue;
        }
        if (!current || !std::regex_match(line, m, insn)) continue;
        instruction i;
        i.address = std::stoull(m[1], nullptr, 16);
        std::istringstream words(m[2].str());
        std::string w;
        while (words >> w && is_prefix(w)) {
        }
        if (w.empty() || w[0] == '(') continue;  // "(bad)" and the like are not code of ours
        i.mnemonic = w;
        std::getline(words, i.operands);
        i.operands.erase(0, i.operands.find_first_not_of(' '));
        current->code.push_back(i);
    }
    return out;
}

std::map<uint64_t, function> disassemble(const std::string& library) {
    return parse_disassembly(symbols::run("objdump -d --no-show-raw-insn -w '" + library + "' 2>/dev/null"));
}

// The function that holds an address.
const function* holder(const std::map<uint64_t, function>& code, uint64_t a, uint64_t* start) {
    auto it = code.upper_bound(a);
    if (it == code.begin()) return nullptr;
    --it;
    *start = it->first;
    return &it->second;
}

// The direct target of a call or jump ("401a <f+0x10>"), if any.
bool direct_target(const instruction& i, uint64_t* target) {
    if (i.mnemonic != "call" && i.mnemonic != "calll" && i.mnemonic != "callq" && i.mnemonic[0] != 'j') return false;
    if (i.operands.empty() || !std::isxdigit(static_cast<unsigned char>(i.operands[0]))) return false;
    *target = std::stoull(i.operands, nullptr, 16);
    return true;
}

// The name of a function without the compiler's split or clone suffixes.
std::string base_name(const std::string& n) {
    const size_t dot = n.find('.');
    return dot == std::string::npos ? n : n.substr(0, dot);
}

// Every function reached from the roots (addresses inside them) through
// direct calls and jumps, with its start; the PLT (libc) is not entered.
std::vector<std::pair<uint64_t, const function*>> reached(const std::map<uint64_t, function>& code,
                                                          std::vector<uint64_t> work) {
    std::vector<std::pair<uint64_t, const function*>> out;
    std::set<uint64_t> seen;
    while (!work.empty()) {
        uint64_t start = 0;
        const function* f = holder(code, work.back(), &start);
        work.pop_back();
        if (!f || !seen.insert(start).second) continue;
        if (f->name.find("@plt") != std::string::npos) continue;
        out.emplace_back(start, f);
        for (const instruction& i : f->code) {
            uint64_t target;
            if (direct_target(i, &target)) work.push_back(target);
        }
    }
    return out;
}

bool ends_with(const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Mangled prefix of the level's namespace, e.g. _ZN4tavn4sse3.
std::string namespace_prefix(level l) {
    const char* ns = l == level::sse3 ? "sse3" : l == level::sse41 ? "sse41" : "avx10";
    return "_ZN4tavn" + std::to_string(std::strlen(ns)) + ns;
}

struct audited {
    std::map<uint64_t, function> code;
    uintptr_t base = 0;
    audited() {
        code = disassemble(tavn_host::default_library().path());
        base = symbols::load_base(reinterpret_cast<const void*>(tavn_host::default_library().interleaved(level::sse3)));
    }
};
const audited& lib() {
    static const audited a;
    return a;
}

TEST(IsaAudit, EveryLevelUsesOnlyItsInstructions) {
    ASSERT_FALSE(lib().code.empty()) << "objdump (on PATH) gave no disassembly of "
                                     << tavn_host::default_library().path();
    for (level l : tavn_host::all_levels) {
        const std::string suffix = std::string("_tavn_") + tavn_host::level_name(l);
        std::vector<uint64_t> work;
        for (const auto& [start, f] : lib().code) {
            const std::string n = base_name(f.name);
            if (ends_with(n, suffix) || starts(n, namespace_prefix(l).c_str())) work.push_back(start);
        }
        // the traps: the ones this level's tables point to
        size_t roots = work.size();
        for (bool transposed : {false, true}) {
            const tavn_slot* t = transposed ? check::transposed(l) : check::interleaved(l);
            const int n = transposed ? TAVN_TRANSPOSED_SLOTS : TAVN_INTERLEAVED_SLOTS;
            for (int s = 0; s < n; ++s)
                if (t[s]) work.push_back(symbols::file_address(reinterpret_cast<const void*>(t[s]), lib().base));
        }
        ASSERT_GT(roots, 0u) << "no function of level " << tavn_host::level_name(l);

        size_t instructions = 0, reported = 0;
        for (const auto& [start, f] : reached(lib().code, work))
            for (const instruction& i : f->code) {
                ++instructions;
                const std::string why = violation(l, i.mnemonic, i.operands);
                if (!why.empty() && reported++ < 20)
                    ADD_FAILURE() << tavn_host::level_name(l) << ": " << f->name << " +0x" << std::hex
                                  << (i.address - start) << ": " << i.mnemonic << " " << i.operands << " (" << why
                                  << ")";
            }
        EXPECT_EQ(reported, 0u) << tavn_host::level_name(l) << ": " << reported << " instructions beyond the level";
        EXPECT_GT(instructions, 100u) << tavn_host::level_name(l);
    }
}

}  // namespace

namespace {

const function* find(const std::string& name) {
    for (const auto& [start, f] : lib().code)
        if (f.name == name) return &f;
    return nullptr;
}

// Functions of a level whose name (split parts included) starts with prefix.
std::vector<const function*> named(level l, const std::string& prefix, const std::string& tail = "") {
    std::vector<const function*> out;
    const std::string suffix = std::string("_tavn_") + tavn_host::level_name(l) + tail;
    for (const auto& [start, f] : lib().code) {
        const std::string n = base_name(f.name);
        if (starts(n, prefix.c_str()) && ends_with(n, suffix)) out.push_back(&f);
    }
    return out;
}

// The memory operand that an instruction writes, if it writes one: the
// last operand of a move, extract or store.
bool stores_to(const instruction& i, std::string* dest) {
    const std::string& m = i.mnemonic;
    if (!any_of_prefix(m, {"mov", "vmov", "extract", "vextract", "pextr", "vpextr", "stos", "vmaskmov", "maskmov"}))
        return false;
    const size_t comma = i.operands.rfind(',');
    const std::string last = comma == std::string::npos ? i.operands : i.operands.substr(comma + 1);
    if (last.find('(') == std::string::npos) return false;
    *dest = last;
    return true;
}

TEST(IsaAudit, FourWideReadsReturnTheirPackInRegisters) {
    const std::regex stack_based(R"(\(%[re]sp[,)])");
    for (level l : tavn_host::all_levels) {
        size_t functions = 0;
        for (const char* family : {"__read4_2d_ff_", "__read4_3d_ff_"})
            for (const function* f : named(l, family)) {
                ++functions;
                for (const instruction& i : f->code) {
                    std::string dest;
                    // a result pointer would be written through a register
                    // other than the stack pointer, and popped on i386
                    if (stores_to(i, &dest))
                        EXPECT_TRUE(std::regex_search(dest, stack_based))
                            << f->name << ": " << i.mnemonic << " " << i.operands << " writes memory";
                    EXPECT_FALSE(starts(i.mnemonic, "ret") && !i.operands.empty())
                        << f->name << ": " << i.mnemonic << " " << i.operands << " pops an argument";
                }
            }
        EXPECT_GE(functions, 32u) << tavn_host::level_name(l);
    }
}

// No AVX-level function but the four-wide reads returns a value in 256-bit
// registers: each leaves the upper halves clean before it returns (or
// returns right after a call of a function that does), so that the SSE
// code of its caller pays no transition.
TEST(IsaAudit, AvxFunctionsReturnWithCleanUpperHalves) {
    size_t checked = 0;
    for (const std::string tail : {"", "_body"})
        for (const function* f : named(level::avx10, "__", tail)) {
            if (starts(f->name, "__read4_")) continue;
            bool wide = false;
            for (const instruction& i : f->code) wide = wide || i.operands.find("%ymm") != std::string::npos;
            if (!wide) continue;
            ++checked;
            for (size_t k = 0; k < f->code.size(); ++k) {
                if (!starts(f->code[k].mnemonic, "ret")) continue;
                bool clean = false;
                for (size_t j = k; j-- > 0;) {
                    const instruction& i = f->code[j];
                    if (i.mnemonic == "vzeroupper" || starts(i.mnemonic, "call")) {
                        clean = true;
                        break;
                    }
                    if (i.operands.find("%ymm") != std::string::npos) break;
                }
                EXPECT_TRUE(clean) << f->name << " instruction " << k << ": returns with dirty upper halves";
            }
        }
    // the eight-wide reads and writes at least
    EXPECT_GE(checked, 34u);
}

// i386's entries: present for every family that takes a fourth vector
// register, and at the AVX level in VEX encodings only (no transition).
TEST(IsaAudit, EntryStubsOfI386) {
    if (std::string(TAVN_ARCH_NAME) != "i386") GTEST_SKIP() << "x86-64 needs no entries";
    for (level l : tavn_host::all_levels) {
        const std::string suffix = std::string("_tavn_") + tavn_host::level_name(l);
        std::vector<std::string> names = {"__write4_2d_fi_clamp_none", "__write4_2d_fi_clamp_none_transposed",
                                          "__write8_2d_fi_clamp_none", "__write8_2d_fi_clamp_none_transposed"};
        if (l != level::avx10)
            for (const function* f : named(l, "__read8_2d_ff_")) {
                const std::string stub = base_name(f->name);
                names.push_back(stub.substr(0, stub.size() - suffix.size()));
            }
        EXPECT_EQ(names.size(), l == level::avx10 ? 4u : 36u);
        for (const std::string& n : names) {
            const function* stub = find(n + suffix);
            ASSERT_TRUE(stub) << n + suffix;
            bool calls_body = false;
            for (const instruction& i : stub->code) {
                EXPECT_EQ(violation(l, i.mnemonic, i.operands), "") << stub->name << ": " << i.mnemonic;
                if (l == level::avx10 && i.operands.find("%xmm") != std::string::npos)
                    EXPECT_TRUE(is_vex(i.mnemonic)) << stub->name << ": " << i.mnemonic << " " << i.operands;
                if (starts(i.mnemonic, "call") && i.operands.find(n + suffix + "_body") != std::string::npos)
                    calls_body = true;
            }
            EXPECT_TRUE(calls_body) << stub->name;
        }
    }
}

}  // namespace

namespace {

// ---- faults the level rules let pass ----

// Every x87 mnemonic begins with f (fld, fistpll, fnstcw, fxch, ...), and
// only x87 code names the register stack.
bool is_x87(const instruction& i) { return i.mnemonic[0] == 'f' || i.operands.find("%st") != std::string::npos; }

// A 32-byte store: a ymm register moved to memory (vextractf128 to memory
// stores 16 bytes).
bool is_32_byte_store(const instruction& i) {
    std::string dest;
    if (!any_of_prefix(i.mnemonic, {"vmov", "vmaskmov"}) || !stores_to(i, &dest)) return false;
    return i.operands.substr(0, i.operands.rfind(',')).find("%ymm") != std::string::npos;
}

std::string place(uint64_t start, const function& f, const instruction& i) {
    std::ostringstream s;
    s << f.name << " +0x" << std::hex << (i.address - start) << ": " << i.mnemonic << " " << i.operands;
    return s.str();
}

// The x87 instructions anywhere in the code.
std::vector<std::string> x87_instructions(const std::map<uint64_t, function>& code) {
    std::vector<std::string> found;
    for (const auto& [start, f] : code)
        for (const instruction& i : f.code)
            if (is_x87(i)) found.push_back(place(start, f, i));
    return found;
}

// The 32-byte stores of the span reads and of whatever they call; *reads
// counts the span reads.
std::vector<std::string> span_32_byte_stores(const std::map<uint64_t, function>& code, size_t* reads) {
    std::vector<uint64_t> roots;
    for (const auto& [start, f] : code)
        if (starts(base_name(f.name), "__read_array_2d_ff_")) roots.push_back(start);
    *reads = roots.size();
    std::vector<std::string> found;
    for (const auto& [start, f] : reached(code, roots))
        for (const instruction& i : f->code)
            if (is_32_byte_store(i)) found.push_back(place(start, *f, i));
    return found;
}

// A span read with each fault planted, in objdump's form: the x87 code in
// the read, the 32-byte store in a function it calls. Beside them what must
// pass: SSE conversions, a 16-byte store, a 16-byte extract to memory, a
// 32-byte load, and a 32-byte store in a function no span read reaches.
const char planted[] =
    "00001000 <__read_array_2d_ff_unnormalized_linear_clamp_edge_tavn_SSE3>:\n"
    "    1000:\tcvttss2si %xmm0,%eax\n"
    "    1004:\tfnstcw 0x1c(%esp)\n"
    "    1008:\tfistpll 0x10(%esp)\n"
    "    100c:\tfldcw  0x1e(%esp)\n"
    "    1010:\tcall   2000 <helper>\n"
    "    1015:\tret\n"
    "\n"
    "00002000 <helper>:\n"
    "    2000:\tvmovaps %xmm0,(%rax)\n"
    "    2004:\tvextractf128 $0x1,%ymm0,0x10(%rax)\n"
    "    200a:\tvmovups 0x20(%rax),%ymm1\n"
    "    200f:\tvmovups %ymm1,0x40(%rax)\n"
    "    2014:\tret\n"
    "\n"
    "00003000 <__write8_2d_fi_clamp_none_tavn_AVX10>:\n"
    "    3000:\tvmovaps %ymm1,(%rdi)\n"
    "    3004:\tret\n";

TEST(IsaAudit, FaultChecksCatchPlantedFaults) {
    const std::map<uint64_t, function> code = parse_disassembly(planted);
    ASSERT_EQ(code.size(), 3u);
    EXPECT_EQ(x87_instructions(code),
              (std::vector<std::string>{
                  "__read_array_2d_ff_unnormalized_linear_clamp_edge_tavn_SSE3 +0x4: fnstcw 0x1c(%esp)",
                  "__read_array_2d_ff_unnormalized_linear_clamp_edge_tavn_SSE3 +0x8: fistpll 0x10(%esp)",
                  "__read_array_2d_ff_unnormalized_linear_clamp_edge_tavn_SSE3 +0xc: fldcw 0x1e(%esp)"}));
    size_t reads = 0;
    EXPECT_EQ(span_32_byte_stores(code, &reads), (std::vector<std::string>{"helper +0xf: vmovups %ymm1,0x40(%rax)"}));
    EXPECT_EQ(reads, 1u);
}

// The host convention leaves the floating-point control state alone, and a
// level computes with its own vector instructions: no x87 code in either
// build.
TEST(IsaAudit, NoX87Instructions) {
    ASSERT_FALSE(lib().code.empty());
    const std::vector<std::string> found = x87_instructions(lib().code);
    for (size_t k = 0; k < found.size() && k < 20; ++k) ADD_FAILURE() << found[k];
    EXPECT_EQ(found.size(), 0u) << "x87 instructions in " << tavn_host::default_library().path();
}

// Span outputs go out 16 bytes at a time; a 32-byte store, which the
// compiler forms by merging two at the AVX level, is none of theirs.
TEST(IsaAudit, SpanReadsStoreNoMoreThan16BytesAtOnce) {
    size_t reads = 0;
    const std::vector<std::string> found = span_32_byte_stores(lib().code, &reads);
    EXPECT_EQ(reads, 96u);  // sixteen samplers, two layouts, three levels
    for (size_t k = 0; k < found.size() && k < 20; ++k) ADD_FAILURE() << found[k];
    EXPECT_EQ(found.size(), 0u) << "32-byte stores in the span reads";
}

}  // namespace
