/*
 * Captures what is written through a storing archive as bytes, and opens given bytes for loading;
 * SaveRecord is WriteRecord applied to a component's SaveBin.
 */
#include "tests/frontpanel/RecordBytes.h"

#include "engine/symbols/Symbol.h"

Bytes WriteRecord(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Flush();
    }
    // Read only after the inner scope has flushed and destroyed the archive.
    const BYTE* data = file.GetData();
    return Bytes(data, data + file.GetLength());
}

Bytes SaveRecord(CInst& inst)
{
    return WriteRecord([&inst](CArchive& ar) { inst.SaveBin(ar); });
}

// m_file is declared before m_archive, so it is constructed when the archive takes its address.
ArchiveOver::ArchiveOver(const Bytes& bytes)
    : m_file(bytes.data(), UINT(bytes.size())), m_archive(&m_file, CArchive::load)
{
}

std::unique_ptr<CSymbol> KeyRecord(const char* key, WORD typeId)
{
    auto record = std::make_unique<CSymbol>();
    record->m_key = key;
    record->m_typeId = typeId;
    return record;
}
