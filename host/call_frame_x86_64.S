// tavn_host_call_sse / tavn_host_call_avx (host/call_frame.h), x86-64.
#define FN 0
#define VEC 32
#define GPR 288
#define STACK 336
#define STACK_BYTES 496
#define POPPED 500

.macro call_frame name, load, store, leave
    .text
    .globl \name
    .hidden \name
    .type \name, @function
    .p2align 4
\name:
    push %rbp
    mov %rsp, %rbp
    push %rbx
    push %r12
    mov %rdi, %rbx
    mov STACK_BYTES(%rbx), %ecx
    sub %rcx, %rsp
    and $-64, %rsp
    mov %rsp, %rdi
    lea STACK(%rbx), %rsi
    rep movsb
    mov %rsp, %r12
    \load VEC+0(%rbx), 0
    \load VEC+32(%rbx), 1
    \load VEC+64(%rbx), 2
    \load VEC+96(%rbx), 3
    \load VEC+128(%rbx), 4
    \load VEC+160(%rbx), 5
    \load VEC+192(%rbx), 6
    \load VEC+224(%rbx), 7
    mov GPR+0(%rbx), %rdi
    mov GPR+8(%rbx), %rsi
    mov GPR+16(%rbx), %rdx
    mov GPR+24(%rbx), %rcx
    mov GPR+32(%rbx), %r8
    mov GPR+40(%rbx), %r9
    call *FN(%rbx)
    \store 0, VEC+0(%rbx)
    \store 1, VEC+32(%rbx)
    \store 2, VEC+64(%rbx)
    \store 3, VEC+96(%rbx)
    \leave
    mov %rax, GPR(%rbx)
    mov %rsp, %rax
    sub %r12, %rax
    mov %eax, POPPED(%rbx)
    lea -16(%rbp), %rsp
    pop %r12
    pop %rbx
    pop %rbp
    ret
    .size \name, . - \name
.endm

#include "call_frame_levels.inc"

.section .note.GNU-stack, "", @progbits
