#include "frontpanel/InstEditFloat.h"

#include <cstdlib>
#include "frontpanel/EditTextEscapes.h"
#include "platform/Archive.h"

CInstEditFloat::CInstEditFloat(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInstEditBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstEditFloat::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    m_text = UnescapeEditText(ar.ReadString());
    m_value = float(atof(m_text));
}

void CInstEditFloat::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    ar << EscapeEditText(m_text);
}
