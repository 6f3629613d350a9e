/*
 * Removes matches from the back, so that a removal shifts no unvisited entry.
 */
#include "engine/SynthLists.h"

#include "engine/codegen/EngineMutex.h"

void LeaveSynthList(CInstArray& list, CInst* inst)
{
    CSingleLock lock(&EngineMutex, true);
    for (int i = list.GetSize() - 1; i >= 0; --i)
        if (list.GetAt(i) == inst)
            list.RemoveAt(i);
}
