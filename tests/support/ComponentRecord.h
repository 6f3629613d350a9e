// Component records as bytes, through the components' own writers and readers: what SaveBin
// writes, and a reader that starts after the type id as the level reader does.
#pragma once
#include <vector>
#include <windows.h>

class CInst;

std::vector<BYTE> SaveComponentRecord(CInst& inst);
// Reads the record with LoadBin from the bytes after the u16 type id; answers the bytes
// that the reader left unread. Archive exceptions pass to the caller.
ULONGLONG LoadComponentRecord(CInst& inst, const std::vector<BYTE>& record);
// The u16 type id at the start of a written record.
WORD RecordTypeId(const std::vector<BYTE>& record);
