/*
 * Keeps a float in the form of its text: the record holds only the escaped text, and loading works
 * the number out from it.
 */
#include "frontpanel/InstEditFloat.h"

#include "frontpanel/EditTextEscapes.h"
#include "platform/Archive.h"

CInstEditFloat::CInstEditFloat(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInstEditNumber(synth, parent, symbol, x, y, frontX, frontY)
{
}

float CInstEditFloat::GetFloat(UINT, int)
{
    return m_value;
}

void CInstEditFloat::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    m_text = UnescapeEditText(ar.ReadString());
    // The text must be set first; without this line GetFloat would answer the number held before
    // the load.
    m_value = ValueOfText(m_text);
}

void CInstEditFloat::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    ar << EscapeEditText(m_text);
}
