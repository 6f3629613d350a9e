/*
 * Hands out the addresses of the assembly tick routines as plain data pointers, so that callers
 * need not declare the entry symbols.
 */
#include "components/StreamRoutines.h"

extern "C" {
// The void() signatures serve only to take addresses: the routines expect their arguments in ecx
// and esi, which a C++ call would not set.
void ZeroRowRoutineEntry();
void LaneRowRoutineEntry();
void LaneValueX87RoutineEntry();
void PolyToMonoRoutineEntry();
void MixDownFedBackRoutineEntry();
void AudioInputRoutineEntry();
}

const void* ZeroRowRoutine() { return reinterpret_cast<const void*>(&ZeroRowRoutineEntry); }
const void* LaneRowRoutine() { return reinterpret_cast<const void*>(&LaneRowRoutineEntry); }
const void* LaneValueX87Routine() { return reinterpret_cast<const void*>(&LaneValueX87RoutineEntry); }
const void* PolyToMonoRoutine() { return reinterpret_cast<const void*>(&PolyToMonoRoutineEntry); }
const void* MixDownFedBackRoutine() { return reinterpret_cast<const void*>(&MixDownFedBackRoutineEntry); }
const void* AudioInputRoutine() { return reinterpret_cast<const void*>(&AudioInputRoutineEntry); }
