// The plug-in's own floating-point state for the length of a call from the host or the
// system. Hosts call in with a state of their own (exceptions unmasked, 24- or 53-bit x87
// precision, any rounding mode); the plug-in computes with every exception masked, rounding
// to nearest, SSE subnormals flushed to zero and the x87 unit at the extended precision that
// `long double` needs, so that nothing traps and results do not depend on the caller. On
// return the caller finds its x87 control word and MXCSR as they were, no x87 exception
// pending and the x87 stack empty.
// Calls from the plug-in's own code nest: the inner scope hands back the outer state.
#pragma once
#include <cpuid.h>

class CPluginFloatState {
public:
    // x87: all six exceptions masked, 64-bit precision, round to nearest.
    static constexpr unsigned short kX87Control = 0x037F;
    // SSE: all six exceptions masked, round to nearest, and subnormals flushed to zero and
    // read as zero: a block whose values sit in the subnormal range costs more than twice
    // the same block with normal values (bench_FloatStateCost), and no one hears them.
    static constexpr unsigned kMxcsr = 0x9FC0;
    static constexpr unsigned kMxcsrFlags = 0x3F;

    CPluginFloatState() noexcept : m_sse(ProcessorHasSse())
    {
        // Exception flags the host left raised do not trap under our masks; they are
        // cleared on the way out if they would trap under the host's.
        __asm__ volatile("fnstcw %0" : "=m"(m_hostX87) : : "memory");
        if (m_hostX87 != kX87Control)
            __asm__ volatile("fldcw %0" : : "m"(kX87ControlWord) : "memory");
        if (m_sse) {
            __asm__ volatile("stmxcsr %0" : "=m"(m_hostMxcsr) : : "memory");
            m_mxcsrLoaded = (m_hostMxcsr & ~kMxcsrFlags) != kMxcsr;
            if (m_mxcsrLoaded)
                __asm__ volatile("ldmxcsr %0" : : "m"(kMxcsrWord) : "memory");
        }
    }

    ~CPluginFloatState()
    {
        // A flag raised here or left by the host that the host's control word unmasks would
        // trap at its next x87 instruction; a register left in use would shorten its stack.
        // The clobbers keep the compiler from holding a value in the x87 registers across.
        unsigned short status;
        __asm__ volatile("fnstsw %0" : "=m"(status) : : "memory");
        if (status & ~m_hostX87 & kX87ExceptionFlags)
            __asm__ volatile("fnclex" : : : "memory");
        if (m_sse)
            __asm__ volatile("emms" : : : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
        if (m_hostX87 != kX87Control)
            __asm__ volatile("fldcw %0" : : "m"(m_hostX87) : "memory");
        if (m_mxcsrLoaded)
            __asm__ volatile("ldmxcsr %0" : : "m"(m_hostMxcsr) : "memory");
    }

    CPluginFloatState(const CPluginFloatState&) = delete;
    CPluginFloatState& operator=(const CPluginFloatState&) = delete;

private:
    // Asked once: a processor without SSE has neither MXCSR nor emms (the entry then tells
    // the user that the plug-in cannot run). Set before any static object is built, so the
    // library's entry point may use it.
    static bool ProcessorHasSse() noexcept
    {
        if (s_sseKnown == 0) {
            unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
            const bool sse = __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & kCpuidSseBit);
            s_sseKnown = sse ? 1 : 2;
        }
        return s_sseKnown == 1;
    }

    static constexpr unsigned kCpuidSseBit = 1u << 25;
    static constexpr unsigned short kX87ExceptionFlags = 0x3F;
    static inline const unsigned short kX87ControlWord = kX87Control;
    static inline const unsigned kMxcsrWord = kMxcsr;
    // 0 not asked yet, 1 SSE, 2 none; a race between threads writes the same answer.
    static inline volatile int s_sseKnown = 0;

    bool m_sse;
    bool m_mxcsrLoaded = false;
    unsigned short m_hostX87 = 0;
    unsigned m_hostMxcsr = kMxcsr;
};
