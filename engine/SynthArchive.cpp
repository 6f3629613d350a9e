// The synth's reading of the schematic archive: the format byte, the header and the root
// module's record, in the order of the archive.
#include "engine/Synth.h"

#include "engine/InstModule.h"
#include "engine/Schematic.h"
#include "engine/PlayerApp.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

namespace {
const BYTE kFormatNoVersion = 0xFF;
const BYTE kFormatWithVersion = 0xFE;
const int kFrameWordCount = 6;
const int kFrameWordWidth = 4;  // word 5: editor width in pixels
const int kFrameWordHeight = 5; // word 6: editor height in pixels
const int kRootX = 10;
const int kRootY = 10;

// Puts the memory file back at its first byte however reading ends, so that the next
// instance reads the archive from the start.
class RewindOnExit {
public:
    explicit RewindOnExit(CFile* file) : m_pFile(file) {}
    ~RewindOnExit() { m_pFile->SeekToBegin(); }
    RewindOnExit(const RewindOnExit&) = delete;
    RewindOnExit& operator=(const RewindOnExit&) = delete;

private:
    CFile* m_pFile;
};
}

void CSynth::New()
{
    auto* root = new CInstModule(this, nullptr, nullptr, kRootX, kRootY, 0, 0);
    root->isRoot = 1;
    m_pRoot = root;
    m_pViewModule = root;

    // Without a schematic entry there is nothing to read, as with an empty archive.
    if (!SchematicMemFile)
        throw CArchiveException(CArchiveException::endOfFile);
    {
        RewindOnExit rewind(SchematicMemFile);
        CArchive ar(SchematicMemFile, CArchive::load);
        BYTE format = 0;
        ar >> format;
        if (format == kFormatWithVersion) {
            ar >> m_version;
        } else if (format != kFormatNoVersion) {
            AfxMessageBox("CSynth::New> old format", MB_OK);
            ar.Close();
            return;
        }
        ReadHeader(ar);
        // After a level that stopped early the position lies inside a record, not at the
        // closing byte.
        if (!m_pRoot->GetSchematic()->m_bReadStopped) {
            BYTE closing = 0;
            ar >> closing;
        }
        ar.Close();
    }
    m_params.RemoveAll();
    CollectParameters(&m_params);
    m_bLoaded = 1;
}

void CSynth::ReadHeader(CArchive& ar)
{
    WORD reserved = 0;
    ar >> reserved;
    ar >> m_bInstrument >> m_bNoEditor;
    m_bLoaded = 0;

    BYTE groups = 0;
    ar >> groups;
    if (groups != 0)
        AfxMessageBox("nGroups!=0", MB_OK);

    BYTE frame = 0;
    ar >> frame;
    if (frame) {
        m_bHasFrame = 1;
        short words[kFrameWordCount] = {};
        for (short& word : words)
            ar >> word;
        m_editorWidth = words[kFrameWordWidth];
        m_editorHeight = words[kFrameWordHeight];
    }

    // The root is always a module; its type id is not needed.
    WORD rootTypeId = 0;
    ar >> rootTypeId;
    m_pRoot->LoadBin(ar);

    m_pRoot->InitValues();
    m_bLoaded = 1;
}
