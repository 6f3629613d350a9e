/*
 * Defines both counters, constant-initialised so that they hold 1 before any constructor runs.
 */
#include "engine/PassStamp.h"

std::atomic<UINT> PassStampCounter{kFirstPassStamp};
std::atomic<UINT> AuxStampCounter{kFirstPassStamp};
