#include "components/InstEynToMono.h"

#include "engine/codegen/CodeBuffer.h"

CCodeBuffer& DynToMonoCodeBuffer()
{
    static CCodeBuffer buffer;
    return buffer;
}

CInstEynToMono::CInstEynToMono(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInstEynBase(synth, parent, symbol, x, y, frontX, frontY)
{
    DynToMonoCodeBuffer();
}

void CInstEynToMono::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynToMono::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
// An exit is asked for its closure, not for code: it contributes no instructions upstream.
void CInstEynToMono::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
