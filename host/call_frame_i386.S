// tavn_host_call_sse / tavn_host_call_avx (host/call_frame.h), i386 (cdecl: the record at 4(%esp)).
#define FN 0
#define VEC 32
#define GPR 288
#define STACK 320
#define STACK_BYTES 480
#define POPPED 484

.macro call_frame name, load, store, leave
    .text
    .globl \name
    .hidden \name
    .type \name, @function
    .p2align 4
\name:
    push %ebp
    mov %esp, %ebp
    push %ebx
    push %esi
    push %edi
    mov 8(%ebp), %ebx
    mov STACK_BYTES(%ebx), %ecx
    sub %ecx, %esp
    and $-64, %esp
    mov %esp, %edi
    lea STACK(%ebx), %esi
    rep movsb
    mov %esp, %esi
    \load VEC+0(%ebx), 0
    \load VEC+32(%ebx), 1
    \load VEC+64(%ebx), 2
    \load VEC+96(%ebx), 3
    \load VEC+128(%ebx), 4
    \load VEC+160(%ebx), 5
    \load VEC+192(%ebx), 6
    \load VEC+224(%ebx), 7
    call *FN(%ebx)
    \store 0, VEC+0(%ebx)
    \store 1, VEC+32(%ebx)
    \store 2, VEC+64(%ebx)
    \store 3, VEC+96(%ebx)
    \leave
    mov %eax, GPR(%ebx)
    mov %esp, %eax
    sub %esi, %eax
    mov %eax, POPPED(%ebx)
    lea -12(%ebp), %esp
    pop %edi
    pop %esi
    pop %ebx
    pop %ebp
    ret
    .size \name, . - \name
.endm

#include "call_frame_levels.inc"

.section .note.GNU-stack, "", @progbits
