/*
 * Hands out and takes back edit-control ids by marking bytes in a shared table, where slot n
 * stands for id 1024 + n. Each function holds the lock for its whole look at the table, so finding
 * a free slot and marking it can't be split by another thread.
 */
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

int AllocEditControlId()
{
    std::lock_guard<std::mutex> guard(EditControlIdLock);
    for (int slot = 0; slot < kEditControlIdCount; ++slot) {
        if (!EditControlIdTable[slot]) {
            EditControlIdTable[slot] = 1;
            return kFirstEditControlId + slot;
        }
    }
    // No real id is 0, so it can serve as the failure answer.
    return 0;
}

void FreeEditControlId(int id)
{
    int slot = id - kFirstEditControlId;
    if (slot < 0 || slot >= kEditControlIdCount)
        return;
    std::lock_guard<std::mutex> guard(EditControlIdLock);
    EditControlIdTable[slot] = 0;
}
