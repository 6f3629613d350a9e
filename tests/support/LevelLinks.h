// A level's links by the list places of their ends, and snapshot links stored by instance
// id, for the tests that switch State snapshots and compare what a level holds.
#pragma once
#include <windows.h>
#include <tuple>
#include <vector>

class CSchematic;
class CState;

using LinkRow = std::tuple<int, int, int, int>;  // start index, output, end index, input

// The level's links in list order, each end as its component's place in the level's list
// (-1 for a missing end).
std::vector<LinkRow> LevelLinkRows(CSchematic* level);

// Appends one stored link to the snapshot: start and end as instance ids.
void StoreLink(CState& state, BYTE start, int output, BYTE end, int input);
