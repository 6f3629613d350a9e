#include "frontpanel/InstEditFloat.h"

#include <cstdlib>
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "frontpanel/EditTextEscapes.h"
#include "frontpanel/EditWindow.h"
#include "platform/Archive.h"

CInstEditFloat::CInstEditFloat(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInstEditBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

float CInstEditFloat::GetFloat(UINT, int)
{
    return m_value;
}

void CInstEditFloat::TextToValue()
{
    m_value = float(atof(KeptText(m_text)));
}

void CInstEditFloat::ValueToText()
{
    CInstInput* in = m_inputs.GetAt(0);
    m_value = in ? in->GetFloat(TakePassStamp()) : 0.0f;
    CString text;
    text.Format("%f", double(m_value));
    KeepText(m_text, text);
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
