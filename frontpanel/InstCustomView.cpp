#include "frontpanel/InstCustomView.h"

#include "engine/Synth.h"
#include "engine/symbols/Symbol.h"
#include "platform/Archive.h"

namespace {

// The key decides; a record with another key is taken by its id.
WORD ViewTypeOfRecord(const CSymbol* symbol)
{
    if (!symbol || symbol->m_key == "CustomView")
        return CInstCustomView::kCustomViewTypeId;
    if (symbol->m_key == "VSTView" || symbol->m_typeId == CInstCustomView::kVstViewTypeId)
        return CInstCustomView::kVstViewTypeId;
    return CInstCustomView::kCustomViewTypeId;
}

}

CInstCustomView::CInstCustomView(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_typeId(ViewTypeOfRecord(symbol))
{
}

CInstCustomView::~CInstCustomView()
{
    if (m_pSynth && m_pSynth->m_pVstView == this)
        m_pSynth->m_pVstView = nullptr;
}

void CInstCustomView::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    BYTE flag = 0;
    ar >> flag;
    if (flag)
        m_bFlag = 1;
}

void CInstCustomView::SaveBin(CArchive&) {}
