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
// The types whose component the loader stores as soon as it has made it by key, in a
// field of the owner module or of the synth; a later component of the same type replaces
// an earlier one.
struct RegisteredType {
    short id;
    CInst* CInstModule::*moduleField; // or null
    CInst* CSynth::*synthField;       // or null
    bool onlyWithSynth;               // the module field is filled only when there is a synth
};
const RegisteredType kRegisteredTypes[] = {
    {4, &CInstModule::m_pModStart, nullptr, false},
    {220, &CInstModule::m_pPanelStart, nullptr, false},
    {285, &CInstModule::m_pDev, nullptr, true},
    {275, nullptr, &CSynth::m_pVstView, false},
    {23, nullptr, &CSynth::m_pMidiTarget, false},
    {43, nullptr, &CSynth::m_pLeftOut, false},
    {44, nullptr, &CSynth::m_pRightOut, false},
};

void Register(CSchematic& level, short id, CInst* inst)
{
    CInstModule* owner = level.m_pOwner;
    CSynth* synth = level.m_pSynth;
    for (const RegisteredType& type : kRegisteredTypes) {
        if (type.id != id)
            continue;
        if (type.moduleField && owner && (synth || !type.onlyWithSynth))
            owner->*type.moduleField = inst;
        if (type.synthField && synth)
            synth->*type.synthField = inst;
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
