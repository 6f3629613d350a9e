// The process-wide pass-stamp counters. Whoever starts a pull or an event takes a fresh
// stamp: the counter's value, after which it is raised by one. The counters are shared by
// every plug-in instance and atomic, so that stamps taken on two threads at once stay
// distinct; in one thread the values are those of a plain counter, except that the values
// a component's once-per-stamp filter starts at are never handed out: 0 (the event
// filters) and 0xFFFFFFFE, 0xFFFFFFFF (the request caches), so that the first event or
// request a component meets is never taken for one it has already served. After
// 0xFFFFFFFD the counter goes on at 1.
#pragma once
#include <atomic>
#include <windows.h>

extern std::atomic<UINT> PassStampCounter;
// A second, independent counter used by a few stream components.
extern std::atomic<UINT> AuxStampCounter;

constexpr UINT kFirstPassStamp = 1u;
constexpr UINT kLastPassStamp = 0xFFFFFFFDu;

// The counter's value, and the next value that may be handed out left in it.
inline UINT TakeStamp(std::atomic<UINT>& counter)
{
    UINT seen = counter.load();
    for (;;) {
        // A value outside the range (set from outside) is never handed out.
        const UINT stamp = seen < kFirstPassStamp || seen > kLastPassStamp ? kFirstPassStamp : seen;
        const UINT next = stamp == kLastPassStamp ? kFirstPassStamp : stamp + 1u;
        if (counter.compare_exchange_weak(seen, next))
            return stamp;
    }
}

inline UINT TakePassStamp() { return TakeStamp(PassStampCounter); }
inline UINT TakeAuxStamp() { return TakeStamp(AuxStampCounter); }
