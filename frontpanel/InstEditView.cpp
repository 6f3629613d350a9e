/*
 * Holds a text that changes only on a load event or when a record is read. Consumers have to pull
 * it, as a new text fires nothing.
 */
#include "frontpanel/InstEditView.h"

#include "engine/InstInput.h"
#include "frontpanel/EditTextEscapes.h"
#include "platform/Archive.h"

CInstEditView::CInstEditView(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

CString CInstEditView::GetString(int)
{
    return m_text;
}

void CInstEditView::TriggerId(CInst*, UINT, int index)
{
    if (index != kLoadInput)
        return;
    CInstInput* in = m_inputs.GetAt(0);
    m_text = in ? in->GetString() : CString();
}

int CInstEditView::MapEditCode(int button)
{
    switch (button) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 5;
    default: return 0;
    }
}

void CInstEditView::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    BYTE hasGeometry = 0;
    ar >> hasGeometry;
    if (hasGeometry) {
        // These words are read only to move past them; skipping the loop would start the text 12
        // bytes too early.
        WORD ignored = 0;
        for (int i = 0; i < kGeometryWords; ++i)
            ar >> ignored;
    }
    m_text = UnescapeEditText(ar.ReadString());
}

void CInstEditView::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    // The cast matters: LoadBin reads the flag as one byte, and a bare 0 would be an int.
    ar << BYTE(0) << EscapeEditText(m_text);
}
