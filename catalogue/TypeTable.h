// The type table: the type record of every component type that an archive names by its
// type id, indexed by that id. The table owns its records until the library is unloaded.
#pragma once

class CSymbol;

constexpr int kSymbolTableSize = 1000; // type ids 0 .. 999

extern CSymbol* SymbolTable[kSymbolTableSize];

// Empties every entry, then builds the oscillator tables (InitWaveTables). Run once at
// application start-up, before any registration.
void ClearSymbolTable();
// The record of the type id, or null: ids outside 0 .. 999 index nothing.
CSymbol* FindSymbolById(short id);
// Unload clean-up: deletes the record of every non-empty entry, from entry 0 upwards,
// and empties the entry.
void FreeSymbolTable();
