#include "frontpanel/InstCustomDlg.h"

CInstCustomDlg::CInstCustomDlg(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstCustomDlg::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstCustomDlg::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
