#include "frontpanel/InstEditInt.h"

#include <cstdlib>
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "frontpanel/EditTextEscapes.h"
#include "frontpanel/EditWindow.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

CInstEditInt::CInstEditInt(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                           int frontY)
    : CInstEditBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

int CInstEditInt::GetInt(UINT, int)
{
    return m_value;
}

void CInstEditInt::TextToValue()
{
    m_value = atoi(KeptText(m_text));
}

void CInstEditInt::ValueToText()
{
    CInstInput* in = m_inputs.GetAt(0);
    m_value = in ? in->GetInt(TakePassStamp()) : 0;
    CString text;
    text.Format("%d", m_value);
    KeepText(m_text, text);
}

void CInstEditInt::LoadBin(CArchive& ar)
{
    // The generic reader skips the version; this record is read by it.
    WORD version = 0;
    ar >> version >> m_x >> m_y >> instId >> m_caption;
    if (version == kValueVersion) {
        ar >> m_value;
        m_text.Format("%d", m_value);
    } else if (version == kTextVersion) {
        m_text = UnescapeEditText(ar.ReadString());
        m_value = atoi(m_text);
    } else {
        CString text;
        text.Format("CInstEditInt::LoadBin> version==%d", int(version));
        AfxMessageBox(text, MB_OK);
        throw CArchiveException(CArchiveException::badSchema);
    }
}

void CInstEditInt::SaveBin(CArchive& ar)
{
    ar << kTypeId << kValueVersion << m_x << m_y << instId << m_caption;
    ar << m_value;
}
