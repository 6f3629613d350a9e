#include "engine/PassStamp.h"

std::atomic<UINT> PassStampCounter{0u};
std::atomic<UINT> AuxStampCounter{0u};
