// The per-lane table lookups that the Dyn table, frequency-map and saw members emit: each lane's
// integer, masked, selects a 32-bit entry of a table whose base the routine holds in esi.
#pragma once
#include <windows.h>

// "mov esi,i1" with the table's address.
void EmitTableBase(const void* table, BYTE* buffer, int* pPosition);
// For the lane at slot + 0, 4, 8 or 12: eax = entry offset (index & mask) * 4, esi saved and
// moved to the entry; ebx holds 4 afterwards. The caller reads the entry and pops esi.
void EmitEntryAddress(int indexSlot, DWORD mask, BYTE* buffer, int* pPosition);
// The float entry at esi into the lane at resultSlot, and esi restored.
void EmitFloatEntryStore(int resultSlot, BYTE* buffer, int* pPosition);
