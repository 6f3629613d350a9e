#include "frontpanel/InstDrawTransform.h"

#include "engine/Truncate.h"
#include "frontpanel/RedrawRegion.h"
#include "platform/GdiPlus.h"

CInstDrawTransform::CInstDrawTransform(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y,
                                       int frontX, int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

// The inputs are read whether or not there is a graphics to change, as every pass pulls them.
template <typename Pass>
void CInstDrawTransform::TransformedPass(Gdiplus::Graphics* g, int originX, int originY, float scale, Pass pass)
{
    Gdiplus::Matrix m;
    PassMatrix(float(originX), float(originY), scale, &m);
    if (!g) {
        pass();
        return;
    }
    Gdiplus::Matrix saved;
    g->GetTransform(&saved);
    // Appended: what is drawn below is changed after any transform in force.
    g->MultiplyTransform(&m, Gdiplus::MatrixOrderAppend);
    pass();
    g->SetTransform(&saved);
}

// A transform draws nothing, so the base's passes only send the pass on down output 0.
void CInstDrawTransform::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width,
                                         int height, int zoom, int index)
{
    TransformedPass(g, ox, oy, float(zoom),
                    [&] { CInstDrawBase::RedrawAreaRight(view, g, ox, oy, width, height, zoom, index); });
}

void CInstDrawTransform::DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale,
                                         int index)
{
    TransformedPass(g, TruncToInt(double(x) * double(scale)), TruncToInt(double(y) * double(scale)), scale,
                    [&] { CInstDrawBase::DrawCustomRight(x, y, view, g, scale, index); });
}

void CInstDrawTransform::DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int index)
{
    TransformedPass(g, 0, 0, float(zoom), [&] { CInstDrawBase::DrawCustom2Right(view, g, zoom, index); });
}

void CInstDrawTransform::RedrawAreaLeft(Gdiplus::Region* region, int index)
{
    Gdiplus::Matrix m;
    PassMatrix(0.0f, 0.0f, 1.0f, &m);
    // Turned as its corners, an area with a zero side survives the turn.
    std::unique_ptr<Gdiplus::Region> turned = TransformedRegion(region, &m);
    CInstDrawBase::RedrawAreaLeft(turned.get(), index);
}
