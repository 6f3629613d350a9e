// The process-wide table of edit-control ids: one slot per id from 1024 to 6023, shared
// by every plug-in instance; 0 = free, 1 = taken. Every access takes EditControlIdLock,
// since instances may build and destroy their edit boxes on different host threads.
#pragma once
#include <cstdint>
#include <mutex>

constexpr int kFirstEditControlId = 1024;
constexpr int kEditControlIdCount = 5000; // ids 1024 .. 6023

extern uint8_t EditControlIdTable[kEditControlIdCount];
extern std::mutex EditControlIdLock;

// Marks every id free (application start-up, before any component exists).
void ClearEditControlIds();
// Whether the slot of the id is taken; false for an id outside the table.
bool IsEditControlIdTaken(int id);
// Takes the lowest free id and answers it; 0 when every id is taken. Every component that
// makes an edit control takes its id here, so no two live controls share one.
int AllocEditControlId();
// Gives the id back; an id outside the table (0 from a full table, -1 for none) changes
// nothing.
void FreeEditControlId(int id);
