// Float-to-integer conversion toward zero for areas and positions that come from links:
// defined for every input, NaN giving 0 and values beyond the int range the nearest bound.
#pragma once
#include <climits>
#include <cmath>

inline int TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return int(value);
}
