/*
 * Clears the module's pointer to this marker on destruction, but only if it still names this one,
 * so another marker's registration survives.
 */
#include "frontpanel/InstProps.h"

#include "engine/InstModule.h"

CInstProps::CInstProps(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstProps::~CInstProps()
{
    if (m_pParent && m_pParent->m_pProps == this)
        m_pParent->m_pProps = nullptr;
}

void CInstProps::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstProps::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
