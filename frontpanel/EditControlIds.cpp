#include "frontpanel/EditControlIds.h"

#include <cstring>

uint8_t EditControlIdTable[kEditControlIdCount];
// Constant-initialised, so it is usable from any static constructor or the loader's thread.
std::mutex EditControlIdLock;

void ClearEditControlIds()
{
    std::lock_guard<std::mutex> guard(EditControlIdLock);
    std::memset(EditControlIdTable, 0, sizeof EditControlIdTable);
}

bool IsEditControlIdTaken(int id)
{
    int slot = id - kFirstEditControlId;
    if (slot < 0 || slot >= kEditControlIdCount)
        return false;
    std::lock_guard<std::mutex> guard(EditControlIdLock);
    return EditControlIdTable[slot] != 0;
}
