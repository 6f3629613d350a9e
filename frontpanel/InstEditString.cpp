#include "frontpanel/InstEditString.h"

#include "frontpanel/EditTextEscapes.h"
#include "platform/Archive.h"

CInstEditString::CInstEditString(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInstEditBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstEditString::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    m_text = UnescapeEditText(ar.ReadString());
}

void CInstEditString::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    ar << EscapeEditText(m_text);
}
