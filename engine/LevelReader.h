// The level reader's one way to the component classes, which lie above the engine: a maker
// that turns the type id of a level's entry into a new component. The wiring sets it once
// at start-up.
#pragma once
#include <memory>

class CInst;
class CSchematic;

// The new component for the type id of an entry of the level, or null for a type it cannot
// make (the reader then reports the type and stops reading).
using LevelComponentMaker = std::unique_ptr<CInst> (*)(CSchematic& level, short typeId);
void SetLevelComponentMaker(LevelComponentMaker maker);
