// The plug-in's own floating-point state for the length of a call from the host or the
// system. Hosts call in with a state of their own (exceptions unmasked, 24- or 53-bit x87
// precision, any rounding mode); the plug-in computes with every exception masked, rounding
// to nearest and the x87 unit at the extended precision that `long double` needs, so that
// nothing traps and results do not depend on the caller. On return the caller finds its x87
// control word and MXCSR as they were, no x87 exception pending and the x87 stack empty.
// Calls from the plug-in's own code nest: the inner scope hands back the outer state.
#pragma once
#include <cpuid.h>

class CPluginFloatState {
public:
    // x87: all six exceptions masked, 64-bit precision, round to nearest.
    static constexpr unsigned short kX87Control = 0x037F;
    // SSE: all six exceptions masked, round to nearest; denormals kept (they cost a block
    // no measurable time, and flushing them would change results).
    static constexpr unsigned kMxcsr = 0x1F80;

    CPluginFloatState() noexcept : m_sse(ProcessorHasSse())
    {
        __asm__ volatile("fnstcw %0" : "=m"(m_hostX87) : : "memory");
        // Flags the host left raised would trap at our first x87 instruction under its masks.
        __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(kX87ControlWord) : "memory");
        if (m_sse) {
            __asm__ volatile("stmxcsr %0" : "=m"(m_hostMxcsr) : : "memory");
            if (m_hostMxcsr != kMxcsr)
                __asm__ volatile("ldmxcsr %0" : : "m"(kMxcsrWord) : "memory");
        }
    }

    ~CPluginFloatState()
    {
        // Flags our code raised would trap at the host's next x87 instruction under its own
        // masks, and a register left in use would shorten its stack. The clobbers keep the
        // compiler from holding a value in the x87 registers across this.
        if (m_sse) {
            __asm__ volatile("fnclex\n\temms\n\tfldcw %0"
                             :
                             : "m"(m_hostX87)
                             : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
            if (m_hostMxcsr != kMxcsr)
                __asm__ volatile("ldmxcsr %0" : : "m"(m_hostMxcsr) : "memory");
        } else {
            __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(m_hostX87) : "memory");
        }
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
    static inline const unsigned short kX87ControlWord = kX87Control;
    static inline const unsigned kMxcsrWord = kMxcsr;
    // 0 not asked yet, 1 SSE, 2 none; a race between threads writes the same answer.
    static inline volatile int s_sseKnown = 0;

    bool m_sse;
    unsigned short m_hostX87 = 0;
    unsigned m_hostMxcsr = kMxcsr;
};
