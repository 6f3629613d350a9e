// Makes the components of a level as the level reader reads them: the factory for the types
// with a type-table record, then the catalogue's own cases.
#pragma once
#include <memory>

class CInst;
class CSchematic;

// The new component for a type id of the level, or null for a type that none of the ways
// knows, or whose class is not built in. A component made by key of one of the registered
// types becomes its module's or the synth's entry for that type.
std::unique_ptr<CInst> MakeLevelComponent(CSchematic& level, short typeId);
