// A compiled routine as callers know it: two 32-bit words, the code address and the
// data-block address. A code word of 0 means no routine. C++ runs a routine only through
// CallClosure, the assembly thunk that sets up the machine-level contract.
#pragma once
#include <windows.h>

// Closures lie in data blocks and tables at 8-byte steps; a holder that wants one on a
// 16-byte boundary (the synth's output closures) aligns its member.
struct CCodeClosure {
    DWORD code = 0;
    DWORD data = 0;
};
static_assert(sizeof(CCodeClosure) == 8, "a closure is two 32-bit words");

inline CCodeClosure MakeClosure(const void* code, const void* data)
{
    return CCodeClosure{DWORD(reinterpret_cast<UINT_PTR>(code)), DWORD(reinterpret_cast<UINT_PTR>(data))};
}

extern "C" {
// Runs the routine of the closure for one tick: saves ebx, esi, edi and ebp, loads
// ecx = stamp and esi = closure, calls through the code word and stores the routine's
// xmm0 (four lanes, lane 0 first) into result (when not null). A null closure or a code
// word of 0 calls nothing and gives four zeros.
void CallClosure(const void* closure, DWORD stamp, float* result);
}

// Lane 0 of the routine's result: the output sample of a channel.
inline float CallClosureLane0(const void* closure, DWORD stamp)
{
    float row[4];
    CallClosure(closure, stamp, row);
    return row[0];
}
