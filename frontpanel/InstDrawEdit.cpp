#include "frontpanel/InstDrawEdit.h"

#include "frontpanel/EditTextEscapes.h"
#include "platform/Archive.h"

CInstDrawEdit::CInstDrawEdit(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawEdit::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    m_text = UnescapeEditText(ar.ReadString());
}

void CInstDrawEdit::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    ar << EscapeEditText(m_text);
}
