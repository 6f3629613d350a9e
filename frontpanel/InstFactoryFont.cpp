#include "frontpanel/InstFactoryFont.h"

CInstFactoryFont::CInstFactoryFont(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                   int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstFactoryFont::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstFactoryFont::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
