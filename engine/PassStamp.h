// The process-wide pass-stamp counters. Whoever starts a pull or an event takes a fresh
// stamp: the counter's value, after which it is raised by one (wrapping at 2^32). The
// counters are shared by every plug-in instance and atomic, so that stamps taken on two
// threads at once stay distinct; in one thread the values are those of a plain counter.
#pragma once
#include <atomic>
#include <windows.h>

extern std::atomic<UINT> PassStampCounter;
// A second, independent counter used by a few stream components.
extern std::atomic<UINT> AuxStampCounter;

inline UINT TakePassStamp() { return PassStampCounter.fetch_add(1u); }
inline UINT TakeAuxStamp() { return AuxStampCounter.fetch_add(1u); }
