#include "engine/wiring/LevelFactory.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Factory.h"
#include "catalogue/TypeTable.h"
#include "engine/InstAllIn.h"
#include "engine/InstAllOut.h"
#include "engine/InstModule.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/symbols/Symbol.h"

namespace {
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

}

std::unique_ptr<CInst> MakeLevelComponent(CSchematic& level, short typeId)
{
    // The factory first, for the types with a type-table record; then the loader's own cases.
    if (CInst* inst = CreateComponentById(level.m_pSynth, level.m_pOwner, typeId, 0, 0))
        return std::unique_ptr<CInst>(inst);
    return MakeBuiltIn(level, typeId);
}
