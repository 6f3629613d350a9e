#include "engine/Schematic.h"

#include <memory>
#include "engine/InstModule.h"
#include "engine/LevelReader.h"
#include "engine/Link.h"
#include "engine/Synth.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

namespace {
LevelComponentMaker ComponentMaker = nullptr;

const short kModuleTypeId = 3;
const char* const kSupportAddress = "support@ravelbox.example";

// The registration entries, in which the maker stores some of the components it makes,
// as they stood before one component entry was read. When
// reading the entry fails, its component is freed together with everything it holds (a
// module takes its whole level along), so the entries get these values back and none of
// them is left referring to a freed component. The values were components that had
// joined their levels, or null.
class RegistrationGuard {
public:
    RegistrationGuard(CSynth* synth, CInstModule* owner) : m_pSynth(synth), m_pOwner(owner)
    {
        if (m_pSynth) {
            m_vstView = m_pSynth->m_pVstView;
            m_midiTarget = m_pSynth->m_pMidiTarget;
            m_leftOut = m_pSynth->m_pLeftOut;
            m_rightOut = m_pSynth->m_pRightOut;
        }
        if (m_pOwner) {
            m_modStart = m_pOwner->m_pModStart;
            m_panelStart = m_pOwner->m_pPanelStart;
            m_dev = m_pOwner->m_pDev;
        }
    }
    ~RegistrationGuard()
    {
        if (m_bKept)
            return;
        if (m_pSynth) {
            m_pSynth->m_pVstView = m_vstView;
            m_pSynth->m_pMidiTarget = m_midiTarget;
            m_pSynth->m_pLeftOut = m_leftOut;
            m_pSynth->m_pRightOut = m_rightOut;
        }
        if (m_pOwner) {
            m_pOwner->m_pModStart = m_modStart;
            m_pOwner->m_pPanelStart = m_panelStart;
            m_pOwner->m_pDev = m_dev;
        }
    }
    RegistrationGuard(const RegistrationGuard&) = delete;
    RegistrationGuard& operator=(const RegistrationGuard&) = delete;
    // The entry's component has joined its level: the entries stand.
    void Keep() { m_bKept = true; }

private:
    CSynth* m_pSynth;
    CInstModule* m_pOwner;
    bool m_bKept = false;
    CInst* m_vstView = nullptr;
    CInst* m_midiTarget = nullptr;
    CInst* m_leftOut = nullptr;
    CInst* m_rightOut = nullptr;
    CInst* m_modStart = nullptr;
    CInst* m_panelStart = nullptr;
    CInst* m_dev = nullptr;
};

// Modules between the root and this level's owner, both included: 1 for the root level.
int LevelDepth(const CInstModule* owner)
{
    int depth = 0;
    for (const CInst* module = owner; module; module = module->m_pParent)
        ++depth;
    return depth;
}

void ReportUnsupported(short id)
{
    CString text;
    text.Format("The component with ID=%d is not yet supported when creating a VSTi, please report to %s",
                int(id), kSupportAddress);
    AfxMessageBox(text, MB_OK);
}

void ReportTooDeep()
{
    CString text;
    text.Format("CSchematic::LoadBin> modules nested deeper than %d levels", CSchematic::kMaxModuleDepth);
    AfxMessageBox(text, MB_OK);
}

// One component entry: the type id, the component made for it, its record, and its place
// at the end of the level. False when reading has to stop: the archive holds no record
// lengths, so nothing after an entry that could not be read can be located. A module
// whose own level stopped still joins this level with what it read.
bool ReadEntry(CSchematic& level, CArchive& ar)
{
    WORD typeId = 0;
    ar >> typeId;
    const short id = short(typeId);
    if (id == kModuleTypeId && LevelDepth(level.m_pOwner) >= CSchematic::kMaxModuleDepth) {
        ReportTooDeep();
        return false;
    }

    RegistrationGuard registrations(level.m_pSynth, level.m_pOwner);
    std::unique_ptr<CInst> inst = ComponentMaker ? ComponentMaker(level, id) : nullptr;
    if (!inst) {
        ReportUnsupported(id);
        return false;
    }
    inst->LoadBin(ar);
    bool innerLevelStopped = false;
    if (id == kModuleTypeId) {
        auto* module = static_cast<CInstModule*>(inst.get());
        module->RebuildConnectors();
        innerLevelStopped = module->GetSchematic()->m_bReadStopped;
    }
    level.AddInst(inst.release());
    registrations.Keep();
    return !innerLevelStopped;
}

}

void SetLevelComponentMaker(LevelComponentMaker maker) { ComponentMaker = maker; }

void CSchematic::LoadBin(CArchive& ar)
{
    m_bReadStopped = false;
    BYTE count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
        if (!ReadEntry(*this, ar)) {
            m_bReadStopped = true;
            return;
        }
    }
    BYTE links = 0;
    ar >> links;
    for (int i = 0; i < links; ++i) {
        // The level holds the link before it reads its record, so a record cut short
        // leaves no link that nothing owns.
        CLink* link = new CLink(m_pOwner);
        AddLink(link);
        link->LoadBin(ar);
    }
}
