// The plug-in's own floating-point state for the length of a call from the host or the
// system. Hosts call in with a state of their own (exceptions unmasked, 24- or 53-bit x87
// precision, any rounding mode); the plug-in computes with every exception masked, rounding
// to nearest and the x87 unit at the extended precision that `long double` needs, so that
// nothing traps and results do not depend on the caller. On return the caller finds its
// x87 control word and MXCSR as they were, no x87 exception pending and the x87 stack empty.
// Calls from the plug-in's own code nest: the inner scope hands back the outer state.
#pragma once

class CPluginFloatState {
public:
    // x87: all six exceptions masked, 64-bit precision, round to nearest.
    static constexpr unsigned short kX87Control = 0x037F;
    // SSE: all six exceptions masked, round to nearest, no flush to zero.
    static constexpr unsigned kMxcsr = 0x1F80;

    CPluginFloatState() noexcept
    {
        __asm__ volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(m_hostX87), "=m"(m_hostMxcsr) : : "memory");
        // Flags the host left raised would trap at our first x87 instruction under its masks.
        __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(kX87ControlWord) : "memory");
        if (m_hostMxcsr != kMxcsr)
            __asm__ volatile("ldmxcsr %0" : : "m"(kMxcsrWord) : "memory");
    }

    ~CPluginFloatState()
    {
        // The flags our code raised would trap at the host's next x87 instruction under its
        // own masks; a register left in use would shorten the host's stack.
        __asm__ volatile("fnclex\n\temms\n\tfldcw %0" : : "m"(m_hostX87) : "memory");
        if (m_hostMxcsr != kMxcsr)
            __asm__ volatile("ldmxcsr %0" : : "m"(m_hostMxcsr) : "memory");
    }

    CPluginFloatState(const CPluginFloatState&) = delete;
    CPluginFloatState& operator=(const CPluginFloatState&) = delete;

private:
    static const unsigned short kX87ControlWord;
    static const unsigned kMxcsrWord;
    unsigned short m_hostX87;
    unsigned m_hostMxcsr;
};

inline const unsigned short CPluginFloatState::kX87ControlWord = CPluginFloatState::kX87Control;
inline const unsigned CPluginFloatState::kMxcsrWord = CPluginFloatState::kMxcsr;
