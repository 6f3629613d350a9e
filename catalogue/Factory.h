// The component factory: turns a type id with a type-table record into a new component of
// the class the catalogue names for it.
#pragma once
#include <windows.h>

class CInst;
class CInstModule;
class CSynth;

// A new component for the type id, constructed with (synth, module, the id's record, x, y,
// 0, 0), or null: for ids below 1, ids without a record in SymbolTable, a Props component
// without a module, and allocation failure. The caller owns the component; nothing shows a
// message. A module keeps its first Props component as its m_pProps; a later one is still
// made, so that the level reads its record and the rest of the level.
CInst* CreateComponentById(CSynth* synth, CInstModule* module, short id, BYTE x, BYTE y);
