// i386 entries of the families that take four vector registers (xmm0-3 or
// ymm0-3) where a compiled function takes three: each moves the fourth
// register, and the arguments the caller left in memory, into a frame laid
// out as the compiler passes them to the body (<name>_body), and calls it.
// Offsets assume the caller's 16-byte aligned stack, so the frame is too.
#include "dispatch/samplers.h"

#if TAVN_HAS_AVX
#define MOVU vmovups
#else
#define MOVU movups
#endif

.macro entry name
    .text
    .globl \name
    .hidden \name
    .type \name, @function
    .p2align 4
\name:
.endm
.macro end name
    .size \name, . - \name
.endm

// (c0, c1, c2, c3 in xmm0-3; desc at +0, coord at +16) to
// body(c0, c1, c2 in xmm0-2; desc +0, coord +16, c3 +32)
.macro write4_entry name
    entry \name
    sub $60, %esp
    MOVU %xmm3, 32(%esp)
    mov 64(%esp), %eax
    mov %eax, (%esp)
    MOVU 80(%esp), %xmm3
    MOVU %xmm3, 16(%esp)
    call \name\()_body
    add $60, %esp
    ret
    end \name
.endm

#if TAVN_HAS_AVX
// (v0-v3 in ymm0-3; desc +0, coord +16) to
// body(v0-v2 in ymm0-2; desc +0, coord +16, address of v3 +32)
.macro write8_entry name
    entry \name
    sub $76, %esp
    vmovups %ymm3, 44(%esp)
    mov 80(%esp), %eax
    mov %eax, (%esp)
    vmovups 96(%esp), %xmm3
    vmovups %xmm3, 16(%esp)
    lea 44(%esp), %eax
    mov %eax, 32(%esp)
    call \name\()_body
    add $76, %esp
    ret
    end \name
.endm
#else
// (halves of v0, v1 in xmm0-3; v2 +0, v3 +32, desc +64, coord +80) to
// body(v0 lo, v0 hi, v1 lo in xmm0-2; desc +0, coord +16, v1 hi +32,
// address of v2 and v3 +48)
.macro write8_entry name
    entry \name
    sub $60, %esp
    movups %xmm3, 32(%esp)
    mov 128(%esp), %eax
    mov %eax, (%esp)
    movups 144(%esp), %xmm3
    movups %xmm3, 16(%esp)
    lea 64(%esp), %eax
    mov %eax, 48(%esp)
    call \name\()_body
    add $60, %esp
    ret
    end \name
.endm

// (x lo, x hi, y lo, y hi in xmm0-3; result pointer +0, which the callee
// pops, desc +4) to body(x lo, x hi, y lo in xmm0-2; block +0, desc +4,
// y hi +16); the result is the block's address
.macro read8_entry name
    entry \name
    sub $44, %esp
    movups %xmm3, 16(%esp)
    mov 48(%esp), %eax
    mov %eax, (%esp)
    mov 52(%esp), %ecx
    mov %ecx, 4(%esp)
    call \name\()_body
    mov 48(%esp), %eax
    add $44, %esp
    ret $4
    end \name
.endm

#define TAVN_READ8_ENTRIES(b, n, f, a, unused)                \
    read8_entry TAVN_SAMPLER_FN(read8_2d_ff, n, f, a, ) ;     \
    read8_entry TAVN_SAMPLER_FN(read8_2d_ff, n, f, a, _transposed) ;
TAVN_FLOAT_SAMPLERS(TAVN_READ8_ENTRIES, )
#endif

write4_entry TAVN_FN(__write4_2d_fi_clamp_none)
write4_entry TAVN_FN(__write4_2d_fi_clamp_none_transposed)
write8_entry TAVN_FN(__write8_2d_fi_clamp_none)
write8_entry TAVN_FN(__write8_2d_fi_clamp_none_transposed)

.section .note.GNU-stack, "", @progbits
