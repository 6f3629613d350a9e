/*
 * Computes three process-wide lookup tables behind a once-flag, so callers racing on first use
 * wait until the single build has finished.
 */
#include "components/tables/DynTables.h"

#include <cmath>
#include <mutex>

float DynSineTable[kWaveTableSize];
float DynCosineTable[kWaveTableSize];
float DynExp2Table[kWaveTableSize];

namespace {
// Entries are computed in extended precision and stored as floats.
const long double kTwoPi = 2.0 * 3.141592653589793;
const long double kStep = 1.0L / 65536.0L;

void BuildDynTables()
{
    for (int i = 0; i < kWaveTableSize; ++i)
        DynCosineTable[i] = float(std::cos((long double)i * kTwoPi * kStep));
    for (int i = 0; i < kWaveTableSize; ++i)
        DynSineTable[i] = float(std::sin((long double)i * kTwoPi * kStep));
    // The exponent is 0 at entry 32768 (0.5 * 2.5 - 1.25), giving 1.0; the last entry stays just
    // below 2^1.25.
    for (int i = 0; i < kWaveTableSize; ++i)
        DynExp2Table[i] = float(std::pow(2.0L, (long double)i * kStep * 2.5L - 1.25L));
}
}

void BuildDynTablesOnce()
{
    static std::once_flag built;
    std::call_once(built, BuildDynTables);
}
