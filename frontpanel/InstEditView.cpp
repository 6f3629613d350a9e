#include "frontpanel/InstEditView.h"

#include "frontpanel/EditTextEscapes.h"
#include "platform/Archive.h"

CInstEditView::CInstEditView(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstEditView::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    BYTE hasGeometry = 0;
    ar >> hasGeometry;
    if (hasGeometry) {
        WORD ignored = 0;
        for (int i = 0; i < kGeometryWords; ++i)
            ar >> ignored;
    }
    m_text = UnescapeEditText(ar.ReadString());
}

void CInstEditView::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    ar << BYTE(0) << EscapeEditText(m_text);
}
