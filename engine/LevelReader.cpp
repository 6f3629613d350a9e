#include "engine/Schematic.h"

#include <memory>
#include "catalogue/Catalogue.h"
#include "catalogue/Factory.h"
#include "catalogue/TypeTable.h"
#include "engine/InstAllIn.h"
#include "engine/InstAllOut.h"
#include "engine/InstModule.h"
#include "engine/Link.h"
#include "engine/Registries.h"
#include "engine/Synth.h"
#include "engine/symbols/Symbol.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

namespace {
const short kModuleTypeId = 3;
const char* const kSupportAddress = "support@ravelbox.example";

// The types whose component the loader stores as soon as it has made it by key; a later
// component of the same type replaces an earlier one.
enum class Entry { ModStart, PanelStart, Dev, VstView, MidiTarget, LeftOut, RightOut };
struct RegisteredType {
    short id;
    Entry entry;
};
const RegisteredType kRegisteredTypes[] = {
    {4, Entry::ModStart},     // the owner module's m_pModStart
    {220, Entry::PanelStart}, // the owner module's m_pPanelStart
    {285, Entry::Dev},        // the owner module's m_pDev
    {275, Entry::VstView},    // the synth's m_pVstView
    {23, Entry::MidiTarget},  // the synth's m_pMidiTarget
    {43, Entry::LeftOut},     // the synth's m_pLeftOut
    {44, Entry::RightOut},    // the synth's m_pRightOut
};

void Register(CSchematic& level, short id, CInst* inst)
{
    CInstModule* owner = level.m_pOwner;
    CSynth* synth = level.m_pSynth;
    for (const RegisteredType& type : kRegisteredTypes) {
        if (type.id != id)
            continue;
        switch (type.entry) {
        case Entry::ModStart:
            if (owner)
                owner->m_pModStart = inst;
            break;
        case Entry::PanelStart:
            if (owner)
                owner->m_pPanelStart = inst;
            break;
        case Entry::Dev:
            if (owner && synth)
                owner->m_pDev = inst;
            break;
        case Entry::VstView:
            if (synth)
                synth->m_pVstView = inst;
            break;
        case Entry::MidiTarget:
            if (synth)
                synth->m_pMidiTarget = inst;
            break;
        case Entry::LeftOut:
            if (synth)
                synth->m_pLeftOut = inst;
            break;
        case Entry::RightOut:
            if (synth)
                synth->m_pRightOut = inst;
            break;
        }
    }
}

// The registration entries as they stood before one component entry was read. When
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

// A port's record: the type table's, given the kind as its key, or else the toolbox
// record of the kind; none when neither has one (the port then has no connectors).
CSymbol* PortRecord(short id, const CString& kind)
{
    if (CSymbol* record = FindSymbolById(id)) {
        record->m_key = kind;
        return record;
    }
    return FindToolboxSymbol(kind);
}

// The loader's own cases, for the types the catalogue says it makes: by key with the
// toolbox record of the key, the module with no record, and the module ports. Null for
// a type none of them knows, or whose class is not built in.
std::unique_ptr<CInst> MakeBuiltIn(CSchematic& level, short id)
{
    const CatalogueRow* row = FindCatalogueRow(id);
    if (!row)
        return nullptr;
    CSynth* synth = level.m_pSynth;
    CInstModule* owner = level.m_pOwner;
    if (row->madeBy == MadeBy::ModuleNoRecord)
        return std::unique_ptr<CInst>(new CInstModule(synth, owner, nullptr, 0, 0, 0, 0));
    if (IsMadeByKey(row->madeBy)) {
        if (!row->construct)
            return nullptr;
        std::unique_ptr<CInst> inst(row->construct(synth, owner, FindToolboxSymbol(row->key), 0, 0));
        if (inst)
            Register(level, id, inst.get());
        return inst;
    }
    const CString kind = row->key;
    if (IsInputPort(row->madeBy)) {
        auto port = std::make_unique<CInstAllIn>(synth, owner, PortRecord(id, kind), 0, 0, 0, 0);
        port->m_kind = kind;
        return port;
    }
    if (IsOutputPort(row->madeBy)) {
        auto port = std::make_unique<CInstAllOut>(synth, owner, PortRecord(id, kind), 0, 0, 0, 0);
        port->m_kind = kind;
        return port;
    }
    return nullptr;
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
    // The factory first, for the types with a type-table record; then the loader's own cases.
    std::unique_ptr<CInst> inst(CreateComponentById(level.m_pSynth, level.m_pOwner, id, 0, 0));
    if (!inst)
        inst = MakeBuiltIn(level, id);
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
