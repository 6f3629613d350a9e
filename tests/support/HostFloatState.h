// The floating-point state that a host leaves on the thread that calls a plug-in: the x87
// unit's control word and MXCSR, loaded before a call and read back after it, with what the
// x87 unit shows of the call (exception flags and register tags).
#pragma once

struct FloatState {
    unsigned short x87;  // x87 control word
    unsigned mxcsr;
};

// x87: all exceptions masked, round to nearest, at the precision; MXCSR: all masked, nearest.
constexpr unsigned short kX87Masked64 = 0x037F;
constexpr unsigned short kX87Masked53 = 0x027F;
constexpr unsigned short kX87Masked24 = 0x007F;
constexpr unsigned kMxcsrMasked = 0x1F80;
// MXCSR's exception flags, below its controls.
constexpr unsigned kMxcsrFlags = 0x3F;
// x87 rounding-control field, and MXCSR's.
constexpr unsigned short kX87RoundDown = 0x0400, kX87RoundUp = 0x0800, kX87RoundToZero = 0x0C00;
constexpr unsigned kMxcsrRoundDown = 0x2000, kMxcsrRoundUp = 0x4000, kMxcsrRoundToZero = 0x6000;
constexpr unsigned kMxcsrFlushToZero = 0x8000, kMxcsrDenormalsAreZero = 0x0040;

// What the units show after a call.
struct FloatUnits {
    unsigned short control;
    unsigned short status;
    unsigned short tags;  // 0xFFFF: every x87 register empty
    unsigned mxcsr;
};

// Clears the x87 exception flags, then loads both control words.
inline void LoadFloatState(const FloatState& state)
{
    __asm__ volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(state.x87), "m"(state.mxcsr) : "memory");
}

inline FloatState CurrentFloatState()
{
    FloatState state;
    __asm__ volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(state.x87), "=m"(state.mxcsr) : : "memory");
    return state;
}

// Reads the x87 environment without changing it (fnstenv masks every exception, fldenv puts
// the environment back) and MXCSR.
inline FloatUnits ReadFloatUnits()
{
    struct {
        unsigned short control, pad0, status, pad1, tags, pad2;
        unsigned rest[4];
    } env;
    unsigned mxcsr;
    __asm__ volatile("fnstenv %0\n\tfldenv %0\n\tstmxcsr %1" : "=m"(env), "=m"(mxcsr) : : "memory");
    return FloatUnits{env.control, env.status, env.tags, mxcsr};
}

// An exception flag of the x87 unit that its control word does not mask: the next x87
// instruction of whoever runs next would raise it.
inline bool X87ExceptionPending(const FloatUnits& units)
{
    return (units.status & ~units.control & 0x3F) != 0;
}
