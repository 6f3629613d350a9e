#include "frontpanel/InstEditFloatPreset.h"

#include "engine/Synth.h"
#include "platform/Archive.h"

CInstEditFloatPreset::CInstEditFloatPreset(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y,
                                           int frontX, int frontY)
    : CInstEditBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstEditFloatPreset::~CInstEditFloatPreset()
{
    if (!m_pSynth)
        return;
    CObArray& params = m_pSynth->m_params;
    for (int i = 0; i < params.GetSize(); ++i)
        if (params.GetAt(i) == this)
            params.SetAt(i, nullptr);
}

void CInstEditFloatPreset::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    ar >> m_value;
}

void CInstEditFloatPreset::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    ar << m_value;
}
