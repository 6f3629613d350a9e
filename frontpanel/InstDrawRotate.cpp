#include "frontpanel/InstDrawRotate.h"

#include <algorithm>
#include <cmath>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Truncate.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kChainInput = 0;
constexpr int kChainOutput = 0;
constexpr int kOrgXInput = 1;
constexpr int kOrgYInput = 2;
constexpr int kAngleInput = 3;
constexpr int kRadiusInput = 4;
constexpr double kPi = 3.14159265358979323846;
}

CInstDrawRotate::CInstDrawRotate(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstDrawRotate::Turn CInstDrawRotate::ReadTurn()
{
    const float orgX = ClampGrid(ReadFloat(this, kOrgXInput));
    const float orgY = ClampGrid(ReadFloat(this, kOrgYInput));
    const float angle = ClampGrid(ReadFloat(this, kAngleInput));
    return Turn{orgX, orgY, angle};
}

template <typename Pass>
void CInstDrawRotate::TurnedPass(Gdiplus::Graphics* g, float cx, float cy, float angle, Pass pass)
{
    if (!g) {
        pass();
        return;
    }
    Gdiplus::Matrix saved;
    g->GetTransform(&saved);
    // Appended: what is drawn below is turned about (cx, cy) after any transform in force.
    g->TranslateTransform(-cx, -cy, Gdiplus::MatrixOrderAppend);
    g->RotateTransform(angle, Gdiplus::MatrixOrderAppend);
    g->TranslateTransform(cx, cy, Gdiplus::MatrixOrderAppend);
    pass();
    g->SetTransform(&saved);
}

void CInstDrawRotate::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height,
                                      int zoom, int)
{
    const Turn t = ReadTurn();
    const float z = float(zoom);
    TurnedPass(g, t.orgX * z - float(ox), t.orgY * z - float(oy), t.angle, [&] {
        if (CInstOutput* out = GetOutput(kChainOutput))
            out->RedrawAreaRight(view, g, ox, oy, width, height, zoom);
    });
}

void CInstDrawRotate::DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int)
{
    const Turn t = ReadTurn();
    const float cx = t.orgX * scale - float(TruncToInt(double(x) * double(scale)));
    const float cy = t.orgY * scale - float(TruncToInt(double(y) * double(scale)));
    TurnedPass(g, cx, cy, t.angle, [&] {
        if (CInstOutput* out = GetOutput(kChainOutput))
            out->DrawCustomRight(x, y, view, g, scale);
    });
}

void CInstDrawRotate::DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int)
{
    const Turn t = ReadTurn();
    TurnedPass(g, t.orgX * float(zoom), t.orgY * float(zoom), t.angle, [&] {
        if (CInstOutput* out = GetOutput(kChainOutput))
            out->DrawCustom2Right(view, g, zoom);
    });
}

void CInstDrawRotate::RedrawAreaLeft(Gdiplus::Region* region, int)
{
    const Turn t = ReadTurn();
    if (region) {
        // The region is in grid units, so the centre is taken in grid units here.
        Gdiplus::Matrix turn;
        turn.Translate(-t.orgX, -t.orgY, Gdiplus::MatrixOrderAppend);
        turn.Rotate(t.angle, Gdiplus::MatrixOrderAppend);
        turn.Translate(t.orgX, t.orgY, Gdiplus::MatrixOrderAppend);
        region->Transform(&turn);
    }
    if (CInstInput* in = GetInput(kChainInput))
        in->RedrawAreaLeft(region);
}

bool CInstDrawRotate::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                      int zoom, int)
{
    const Turn t = ReadTurn();
    const double dx = double(gx) - double(t.orgX);
    const double dy = double(gy) - double(t.orgY);
    const double d = std::sqrt(dx * dx + dy * dy);
    float turnedX = gx;
    float turnedY = gy;
    if (d > 0.0 && std::isfinite(d)) {
        // Rounding may push the ratio a hair past 1, where acos has no answer.
        double theta = std::acos(std::clamp(dx / d, -1.0, 1.0)) * 180.0 / kPi;
        if (dy < 0.0)
            theta = -theta;
        const double phi = (theta - double(t.angle)) * kPi / 180.0;
        turnedX = float(double(t.orgX) + d * std::cos(phi));
        turnedY = float(double(t.orgY) + d * std::sin(phi));
    }
    CInstOutput* out = GetOutput(kChainOutput);
    return out ? out->MouseEventRight(view, code, pt, turnedX, turnedY, g, zoom) : false;
}

void CInstDrawRotate::TriggerId(CInst*, UINT, int)
{
    const float orgX = ClampGrid(ReadFloat(this, kOrgXInput));
    const float orgY = ClampGrid(ReadFloat(this, kOrgYInput));
    const float r = ClampGrid(ReadFloat(this, kRadiusInput));
    SendRedrawArea(orgX - r, orgY - r, 2.0f * r, 2.0f * r);
}

void CInstDrawRotate::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawRotate::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
