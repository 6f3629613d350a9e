/*
 * Passes a component's record through an in-memory file, written by SaveBin and read by LoadBin.
 */
#include "tests/support/ComponentRecord.h"

#include "engine/Inst.h"
#include "platform/Archive.h"

std::vector<BYTE> SaveComponentRecord(CInst& inst)
{
    CMemFile file;
    {
        // The archive ends with this scope, before the file's bytes are taken, so nothing it still
        // holds back is missed.
        CArchive ar(&file, CArchive::store);
        inst.SaveBin(ar);
    }
    const BYTE* data = file.GetData();
    return std::vector<BYTE>(data, data + file.GetLength());
}

ULONGLONG LoadComponentRecord(CInst& inst, const std::vector<BYTE>& record)
{
    CMemFile file(record.data(), UINT(record.size()));
    CArchive ar(&file, CArchive::load);
    WORD typeId = 0;
    ar >> typeId;
    inst.LoadBin(ar);
    return ar.BytesLeft();
}

WORD RecordTypeId(const std::vector<BYTE>& record)
{
    // Low byte first: 34 12 gives 0x1234.
    return record.size() < 2 ? 0 : WORD(record[0] | record[1] << 8);
}
