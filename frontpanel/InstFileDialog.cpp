#include "frontpanel/InstFileDialog.h"

CInstFileDialog::CInstFileDialog(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstFileDialog::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstFileDialog::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
