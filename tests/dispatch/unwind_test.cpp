// The library keeps its unwind tables: a stack walk from inside an
// illegal-mode function (from the SIGABRT it raises) reaches the caller,
// as debuggers, profilers and crash reports need.
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "check.h"
#include "levels.h"

using namespace check;

namespace {

// The caller whose frame the walk must reach. The asm after the call keeps
// it from being a tail call, so that its return address stays on the stack.
__attribute__((noinline)) void call_trap(tavn_slot f) {
    tavn_host::as<void (*)()>(f)();
    asm volatile("" ::: "memory");
}

void say(const char* s) { (void)!write(2, s, std::strlen(s)); }

void on_abort(int) {
    void* frames[64];
    const int n = backtrace(frames, 64);
    const uintptr_t lo = reinterpret_cast<uintptr_t>(&call_trap), hi = lo + 256;
    for (int k = 0; k < n; ++k) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(frames[k]);
        if (a > lo && a <= hi) {
            say("walk reached the caller\n");
            _exit(3);
        }
    }
    say("walk lost\n");
    _exit(4);
}

void trap_and_walk(tavn_slot f) {
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder before the signal
    signal(SIGABRT, on_abort);
    call_trap(f);
}

class Unwind : public check::by_level {};
TAVN_LEVEL_SUITE(Unwind);

TEST_P(Unwind, ThroughIllegalModeFunctions) {
    const level l = GetParam();
    const tavn_slot t = transposed(l)[TAVN_T_READ_2D_FF + 19];  // unnormalized clamp_repeat
    const tavn_slot i = interleaved(l)[TAVN_I_READ4_2D_FF + 255];
    ASSERT_NE(t, nullptr);
    ASSERT_NE(i, nullptr);
    EXPECT_EXIT(trap_and_walk(t), ::testing::ExitedWithCode(3), "walk reached the caller");
    EXPECT_EXIT(trap_and_walk(i), ::testing::ExitedWithCode(3), "walk reached the caller");
}

}  // namespace
