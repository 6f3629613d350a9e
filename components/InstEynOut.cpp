#include "components/InstEynOut.h"

#include "engine/codegen/CodeBuffer.h"

CCodeBuffer& DynOutCodeBuffer()
{
    static CCodeBuffer buffer;
    return buffer;
}

CInstEynOut::CInstEynOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                         int frontY)
    : CInstEynBase(synth, parent, symbol, x, y, frontX, frontY)
{
    DynOutCodeBuffer();
}

void CInstEynOut::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynOut::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
// An exit is asked for its closure, not for code: it contributes no instructions upstream.
void CInstEynOut::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
