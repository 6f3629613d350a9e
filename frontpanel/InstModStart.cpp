#include "frontpanel/InstModStart.h"

#include "engine/InstOutput.h"

CInstModStart::CInstModStart(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_pModule(parent)
{
}

void CInstModStart::SendHitTest(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path)
{
    if (CInstOutput* out = GetOutput(0))
        out->HitTestRight(x, y, zoom, viewName, path);
}

void CInstModStart::SendHitTest2(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path)
{
    if (CInstOutput* out = GetOutput(0))
        out->HitTest2Right(x, y, zoom, viewName, path);
}

void CInstModStart::ModViewHook(DWORD w1, DWORD w2, DWORD w3, DWORD w4)
{
    if (CInstOutput* out = GetOutput(0))
        out->ModViewRight(w1, w2, w3, w4);
}

void CInstModStart::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstModStart::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
