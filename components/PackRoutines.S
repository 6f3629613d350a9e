/* Tick routines of Pack and UnPack; their blocks are laid out in PackLayout.h.

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept, the four
   lanes come back in xmm0. An input whose code word is 0 is never called. */
#include "components/PackLayout.h"
    .intel_syntax noprefix
    .text

/* Input i's result masked to lane i into masked row i; an input without code leaves its
   row at zero. */
.macro PACK_INPUT i
    cmp dword ptr [ebp + PACK_CLOSURES + PACK_CLOSURE_STEP * \i], 0
    je 10\i\()f
    lea esi, [ebp + PACK_CLOSURES + PACK_CLOSURE_STEP * \i]
    call dword ptr [esi]
    andps xmm0, xmmword ptr [ebp + PACK_LANE_MASKS + 16 * \i]
    movaps xmmword ptr [ebp + PACK_MASKED_ROWS + 16 * \i], xmm0
10\i\():
.endm

    .globl _PackTick
    .def _PackTick; .scl 2; .type 32; .endef
    .balign 16
_PackTick:
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp + PACK_STAMP], ecx
    je 1f
    /* The stamp goes in before the inputs run, so a path back into this block in the same
       tick finds the previous result. */
    mov dword ptr [ebp + PACK_STAMP], ecx
    movaps xmm0, xmmword ptr [ebp + PACK_ZERO_ROW]
    movaps xmmword ptr [ebp + PACK_MASKED_ROWS], xmm0
    movaps xmmword ptr [ebp + PACK_MASKED_ROWS + 16], xmm0
    movaps xmmword ptr [ebp + PACK_MASKED_ROWS + 32], xmm0
    movaps xmmword ptr [ebp + PACK_MASKED_ROWS + 48], xmm0
    PACK_INPUT 0
    PACK_INPUT 1
    PACK_INPUT 2
    PACK_INPUT 3
    movaps xmm0, xmmword ptr [ebp + PACK_ZERO_ROW]
    addps xmm0, xmmword ptr [ebp + PACK_MASKED_ROWS]
    addps xmm0, xmmword ptr [ebp + PACK_MASKED_ROWS + 16]
    addps xmm0, xmmword ptr [ebp + PACK_MASKED_ROWS + 32]
    addps xmm0, xmmword ptr [ebp + PACK_MASKED_ROWS + 48]
    movaps xmmword ptr [ebp + PACK_RESULT_ROW], xmm0
1:
    movaps xmm0, xmmword ptr [ebp + PACK_RESULT_ROW]
    pop ebp
    pop esi
    ret

/* UnPack output `lane`: the input's row with that lane copied into all four. Without input
   code the result row keeps its value, 0.0 from the build. */
.macro UNPACK_TICK name, lane
    .globl \name
    .def \name; .scl 2; .type 32; .endef
    .balign 16
\name:
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp + UNPACK_STAMP], ecx
    je 1f
    mov dword ptr [ebp + UNPACK_STAMP], ecx
    cmp dword ptr [ebp + UNPACK_CLOSURE], 0
    je 1f
    lea esi, [ebp + UNPACK_CLOSURE]
    call dword ptr [esi]
    shufps xmm0, xmm0, 0x55 * \lane
    movaps xmmword ptr [ebp + UNPACK_RESULT_ROW], xmm0
1:
    movaps xmm0, xmmword ptr [ebp + UNPACK_RESULT_ROW]
    pop ebp
    pop esi
    ret
.endm

    UNPACK_TICK _UnPackTick0, 0
    UNPACK_TICK _UnPackTick1, 1
    UNPACK_TICK _UnPackTick2, 2
    UNPACK_TICK _UnPackTick3, 3
