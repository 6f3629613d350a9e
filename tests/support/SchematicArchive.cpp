/*
 * Builds schematic archives in memory and puts them where the application looks for its schematic.
 * The writers send header fields and module records through a storing CArchive into a CMemFile,
 * then copy the bytes out. ScopedSchematicFile swaps such bytes into the global SchematicMemFile;
 * nested scopes must end in reverse order, since each restores the pointer it found.
 */
#include "tests/support/SchematicArchive.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include "engine/InstModule.h"
#include "engine/PlayerApp.h"
#include "platform/Archive.h"

namespace {
ArchiveBytes FileBytes(const CMemFile& file)
{
    const BYTE* data = file.GetData();
    return ArchiveBytes(data, data + file.GetLength());
}
}

ArchiveHeader InstrumentHeader(bool noEditor)
{
    ArchiveHeader header;
    header.format = 0xFF;
    header.instrument = 1;
    header.noEditor = noEditor ? 1 : 0;
    header.frame = 0;
    return header;
}

void WriteArchiveHeader(CArchive& ar, const ArchiveHeader& header)
{
    ar << header.format;
    if (header.format == 0xFE)
        ar << header.version;
    ar << header.reserved << header.instrument << header.noEditor << header.groups << header.frame;
    if (header.frame)
        for (short word : header.frameWords)
            ar << word;
}

ArchiveBytes WriteSchematicArchive(CInstModule* root, const ArchiveHeader& header)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    WriteArchiveHeader(ar, header);
    const bool written = root->WriteRecord(ar);
    ar << BYTE(0);
    // Closing flushes what the archive still buffers; bytes copied before this could be
    // incomplete.
    ar.Close();
    return written ? FileBytes(file) : ArchiveBytes();
}

ArchiveBytes WriteModuleRecord(CInstModule* module)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    const bool written = module->WriteRecord(ar);
    ar.Close();
    return written ? FileBytes(file) : ArchiveBytes();
}

ArchiveBytes BytesFromHex(const char* text)
{
    ArchiveBytes bytes;
    std::string pair;
    for (const char* p = text; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p)))
            continue;
        // Spaces may even split a pair: "F E" still gives 0xFE. A single digit left at the end is
        // dropped.
        pair += *p;
        if (pair.size() == 2) {
            bytes.push_back(BYTE(std::strtoul(pair.c_str(), nullptr, 16)));
            pair.clear();
        }
    }
    return bytes;
}

ArchiveBytes Concat(std::initializer_list<ArchiveBytes> parts)
{
    ArchiveBytes all;
    for (const ArchiveBytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

ScopedSchematicFile::ScopedSchematicFile(const ArchiveBytes& bytes)
    : m_pFile(new CMemFile(bytes.data(), UINT(bytes.size()))), m_pPrevious(SchematicMemFile)
{
    SchematicMemFile = m_pFile;
}

ScopedSchematicFile::~ScopedSchematicFile()
{
    SchematicMemFile = m_pPrevious;
    delete m_pFile;
}
