// A call of a slot made by hand: every vector argument register, integer
// argument register and stack argument byte is set from a record, the slot
// is called, and the result registers are read back. The host uses it for
// the families that no compiler calls as the library takes them (i386:
// four vectors in registers); the ABI test uses it for every family.
#pragma once

#include <tavn/tavn.h>

#include <cstddef>
#include <cstdint>

extern "C" {

struct tavn_host_call {
    tavn_slot fn;
    alignas(32) unsigned char vec[8][32];  // in: xmm0-7 (ymm0-7 at AVX); out: 0-3 after the call
    uintptr_t gpr[6];                      // in: rdi, rsi, rdx, rcx, r8, r9 (x86-64); out: gpr[0] = rax / eax
    alignas(16) unsigned char stack[160];  // the argument area, at a 64-byte aligned stack pointer
    uint32_t stack_bytes;                  // how much of it is copied, a multiple of 16
    int32_t popped;                        // out: bytes the callee removed from the stack
};

// Vector registers loaded and read as 128-bit (sse) or 256-bit (avx) ones;
// the avx call clears the upper halves before it returns.
void tavn_host_call_sse(tavn_host_call* c);
void tavn_host_call_avx(tavn_host_call* c);
}

// The offsets the assembly uses (x86-64 / i386).
constexpr bool tavn_host_call_64 = sizeof(void*) == 8;
static_assert(offsetof(tavn_host_call, vec) == 32);
static_assert(offsetof(tavn_host_call, gpr) == 288);
static_assert(offsetof(tavn_host_call, stack) == (tavn_host_call_64 ? 336 : 320));
static_assert(offsetof(tavn_host_call, stack_bytes) == (tavn_host_call_64 ? 496 : 480));
static_assert(offsetof(tavn_host_call, popped) == (tavn_host_call_64 ? 500 : 484));
