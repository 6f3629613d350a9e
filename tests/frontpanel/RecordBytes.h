// Archive helpers of the front-panel tests: a component's record as bytes, hand-made
// records, and an archive that reads given bytes.
#pragma once
#include <functional>
#include <memory>
#include <vector>
#include <windows.h>
#include "engine/Inst.h"
#include "platform/Archive.h"
#include "platform/File.h"

using Bytes = std::vector<BYTE>;

// What the component's SaveBin writes.
Bytes SaveRecord(CInst& inst);
// What the writer puts into an archive.
Bytes WriteRecord(const std::function<void(CArchive&)>& write);

// An archive positioned at the first of the given bytes.
class ArchiveOver {
public:
    explicit ArchiveOver(const Bytes& bytes);
    CArchive& Ar() { return m_archive; }
    ULONGLONG Left() const { return m_archive.BytesLeft(); }

private:
    CMemFile m_file;
    CArchive m_archive;
};

// A type record with only a key and a type id, for the classes that tell their type by them.
std::unique_ptr<CSymbol> KeyRecord(const char* key, WORD typeId);
