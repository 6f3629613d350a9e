/*
 * Keeps a text that is either typed or pulled from input 0, and answers it to consumers. Outside
 * loading and saving, the text is reached through KeptText and KeepText.
 */
#include "frontpanel/InstEditString.h"

#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "frontpanel/EditTextEscapes.h"
#include "frontpanel/EditWindow.h"
#include "platform/Archive.h"
#include "platform/EditCtrl.h"

CInstEditString::CInstEditString(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInstEditBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

CString CInstEditString::GetString(int)
{
    return KeptText(m_text);
}

void CInstEditString::ValueToText()
{
    CInstInput* in = m_inputs.GetAt(0);
    KeepText(m_text, in ? in->GetString() : CString());
}

void CInstEditString::TextChanged()
{
    FireOutput(this, TakePassStamp());
    // Records that this change has already gone out, so that a text arriving at input 0 is not
    // fired a second time.
    m_bSent = 1;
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
