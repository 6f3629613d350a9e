#include "engine/Schematic.h"

#include <memory>
#include "engine/InstAllIn.h"
#include "engine/InstAllOut.h"
#include "engine/InstModule.h"
#include "engine/Link.h"
#include "engine/Registries.h"
#include "catalogue/TypeTable.h"
#include "engine/symbols/Symbol.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

namespace {
const WORD kModuleTypeId = 3;

// A port's record: the type table's, keyed by the kind, or else the toolbox record of the
// kind; none when neither has one.
CSymbol* PortRecord(WORD typeId, const CString& kind)
{
    if (CSymbol* record = FindSymbolById(short(typeId))) {
        record->m_key = kind;
        return record;
    }
    return FindToolboxSymbol(kind);
}

// The component for a type id that the engine makes itself: modules and module ports.
std::unique_ptr<CInst> MakeEngineComponent(CSynth* synth, CInstModule* owner, WORD typeId)
{
    CString kind;
    if (typeId == kModuleTypeId)
        return std::unique_ptr<CInst>(new CInstModule(synth, owner, nullptr, 0, 0, 0, 0));
    if (CInstAllIn::KindForTypeId(typeId, kind)) {
        auto port = std::make_unique<CInstAllIn>(synth, owner, PortRecord(typeId, kind), 0, 0, 0, 0);
        port->m_kind = kind;
        return port;
    }
    if (CInstAllOut::KindForTypeId(typeId, kind)) {
        auto port = std::make_unique<CInstAllOut>(synth, owner, PortRecord(typeId, kind), 0, 0, 0, 0);
        port->m_kind = kind;
        return port;
    }
    return nullptr;
}

}

void CSchematic::LoadBin(CArchive& ar)
{
    BYTE count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
        WORD typeId = 0;
        ar >> typeId;
        std::unique_ptr<CInst> inst = MakeEngineComponent(m_pSynth, m_pOwner, typeId);
        if (!inst) {
            CString text;
            text.Format("The component with ID=%d is not yet supported when creating a VSTi, please report to ",
                        int(short(typeId)));
            AfxMessageBox(text, MB_OK);
            return;
        }
        inst->LoadBin(ar);
        if (typeId == kModuleTypeId)
            static_cast<CInstModule*>(inst.get())->RebuildConnectors();
        AddInst(inst.release());
    }
    BYTE links = 0;
    ar >> links;
    for (int i = 0; i < links; ++i) {
        CLink* link = new CLink(m_pOwner);
        AddLink(link);
        link->LoadBin(ar);
    }
}
