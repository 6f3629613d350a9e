/*
 * Edits an integer and reads two record layouts. Loading takes the version first, then either the
 * number or the text, and derives the other from it, so both agree in either case.
 */
#include "frontpanel/InstEditInt.h"

#include "frontpanel/EditTextEscapes.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

CInstEditInt::CInstEditInt(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                           int frontY)
    : CInstEditNumber(synth, parent, symbol, x, y, frontX, frontY)
{
}

int CInstEditInt::GetInt(UINT, int)
{
    return m_value;
}

void CInstEditInt::LoadBin(CArchive& ar)
{
    // The generic reader skips the version; this record is read by it.
    WORD version = 0;
    // The type id that SaveBin writes first is not read here: the archive must already stand
    // behind it, at the version.
    ar >> version >> m_x >> m_y >> instId >> m_caption;
    if (version == kValueVersion) {
        ar >> m_value;
        m_text = TextOfValue(m_value);
    } else if (version == kTextVersion) {
        m_text = UnescapeEditText(ar.ReadString());
        m_value = ValueOfText(m_text);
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
