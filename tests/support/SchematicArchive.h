// Whole schematic archives for tests: the header that no operation of the engine writes,
// followed by the root module's record from the module writer and the closing byte, and a
// scope in which the application's schematic memory file holds such an archive.
#pragma once
#include <windows.h>
#include <initializer_list>
#include <vector>
#include "platform/File.h"

class CArchive;
class CInstModule;

struct ArchiveHeader {
    BYTE format = 0xFE;   // 0xFE: a version follows; 0xFF: none
    DWORD version = 80001;
    WORD reserved = 1;
    BYTE instrument = 0;
    BYTE noEditor = 1;
    BYTE groups = 0;
    BYTE frame = 1;       // non-zero: the six frame words follow
    short frameWords[6] = {5, 57, 715, 670, 696, 632};
};

using ArchiveBytes = std::vector<BYTE>;

// An instrument's header as the tests that load through the entry point use it: format 0xFF
// (no version), no frame words.
ArchiveHeader InstrumentHeader(bool noEditor = true);

// The format byte, the version when the format has one, and the header fields up to and
// including the frame words: everything before the root type id.
void WriteArchiveHeader(CArchive& ar, const ArchiveHeader& header);
// The header, the root's record (type id 3 first) with its whole level, the closing byte;
// no bytes when the module writer refuses the level.
ArchiveBytes WriteSchematicArchive(CInstModule* root, const ArchiveHeader& header = ArchiveHeader());
// The root's record alone, as the module writer writes it; no bytes when it refuses.
ArchiveBytes WriteModuleRecord(CInstModule* module);

// Bytes given as hex pairs, spaces ignored: "FE 81 38".
ArchiveBytes BytesFromHex(const char* text);
ArchiveBytes Concat(std::initializer_list<ArchiveBytes> parts);

// For its lifetime SchematicMemFile holds the bytes, at position 0; the earlier memory
// file comes back afterwards.
class ScopedSchematicFile {
public:
    explicit ScopedSchematicFile(const ArchiveBytes& bytes);
    ~ScopedSchematicFile();
    ScopedSchematicFile(const ScopedSchematicFile&) = delete;
    ScopedSchematicFile& operator=(const ScopedSchematicFile&) = delete;
    CMemFile* File() { return m_pFile; }

private:
    CMemFile* m_pFile;
    CMemFile* m_pPrevious;
};
