/*
 * Keeps the id-indexed array of type records, with its start-up reset, range-checked lookup and
 * final deletion.
 */
#include "catalogue/TypeTable.h"

#include "components/tables/WaveTables.h"
#include "engine/symbols/Symbol.h"

CSymbol* SymbolTable[kSymbolTableSize];

void ClearSymbolTable()
{
    // Pointers are overwritten, not deleted, so no records may be registered yet.
    for (CSymbol*& entry : SymbolTable)
        entry = nullptr;
    InitWaveTables();
}

CSymbol* FindSymbolById(short id)
{
    if (id < 0 || id >= kSymbolTableSize)
        return nullptr;
    return SymbolTable[id];
}

void FreeSymbolTable()
{
    for (CSymbol*& entry : SymbolTable) {
        delete entry;
        entry = nullptr;
    }
}
