// A value that a component computes at most once per pass stamp. The stamp is noted before
// the value is computed, so a request that comes back to the component round a cycle with
// the same stamp gets the value it held and the pull ends.
#pragma once
#include <windows.h>

template <typename T>
struct CStampedValue {
    template <typename Compute>
    T Get(UINT stamp, Compute compute)
    {
        if (stamp == m_stamp)
            return m_value;
        m_stamp = stamp;
        m_value = compute();
        return m_value;
    }

    UINT m_stamp = 0xFFFFFFFFu;
    T m_value = T();
};
