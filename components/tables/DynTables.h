// The stream compiler's lookup tables: one cycle of a sine and of a cosine, and an
// exponential curve from 2^-1.25 to 2^1.25, in 65,536 floats each, read with a 16-bit
// index. Zero until the first table member of the process builds them.
#pragma once
#include "components/tables/WaveTables.h"

extern float DynSineTable[kWaveTableSize];
extern float DynCosineTable[kWaveTableSize];
extern float DynExp2Table[kWaveTableSize];

// Fills the cosine, the sine and then the exp2 table the first time it is called in the
// process (from any thread), never again.
void BuildDynTablesOnce();
