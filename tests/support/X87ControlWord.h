// The x87 unit's control word for the length of a scope, and the one before put back after
// it. Hosts leave the unit at the precision they like: this toolchain's start-up leaves a
// program's main thread at 64 bits, new threads get 53, some hosts set 24.
#pragma once

constexpr unsigned short kX87Precision64 = 0x037F;
constexpr unsigned short kX87Precision53 = 0x027F;
constexpr unsigned short kX87Precision24 = 0x007F;
constexpr unsigned short kX87Precisions[] = {kX87Precision64, kX87Precision53, kX87Precision24};

inline unsigned short X87ControlWord()
{
    unsigned short word;
    __asm__ volatile("fnstcw %0" : "=m"(word) : : "memory");
    return word;
}

inline void SetX87ControlWord(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word) : "memory"); }

class ScopedX87ControlWord {
public:
    explicit ScopedX87ControlWord(unsigned short word) : m_saved(X87ControlWord()) { SetX87ControlWord(word); }
    ~ScopedX87ControlWord() { SetX87ControlWord(m_saved); }
    ScopedX87ControlWord(const ScopedX87ControlWord&) = delete;
    ScopedX87ControlWord& operator=(const ScopedX87ControlWord&) = delete;

private:
    unsigned short m_saved;
};
