/*
 * Turns the drawing below it by a matrix and turns mouse points the opposite way, so that a click
 * meets the element seen under it. The transform base asks PassMatrix for the matrix on draw
 * passes and on regions coming up. Centre and angle are read from the inputs at each use, so
 * drawing and mouse follow the current values without shared state.
 */
#include "frontpanel/InstDrawRotate.h"

#include <algorithm>
#include <cmath>
#include "platform/GdiPlus.h"

namespace {
constexpr int kOrgXInput = 1;
constexpr int kOrgYInput = 2;
constexpr int kAngleInput = 3;
constexpr int kRadiusInput = 4;
constexpr double kPi = 3.14159265358979323846;
}

CInstDrawRotate::CInstDrawRotate(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInstDrawTransform(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstDrawRotate::Turn CInstDrawRotate::ReadTurn()
{
    const float orgX = ClampGrid(ReadFloat(this, kOrgXInput));
    const float orgY = ClampGrid(ReadFloat(this, kOrgYInput));
    const float angle = ClampGrid(ReadFloat(this, kAngleInput));
    return Turn{orgX, orgY, angle};
}

void CInstDrawRotate::PassMatrix(float originX, float originY, float scale, Gdiplus::Matrix* m)
{
    const Turn t = ReadTurn();
    // The centre goes from grid units to surface pixels: orgX 10 at scale 20 with originX 50 gives
    // 150.
    const float cx = t.orgX * scale - originX;
    const float cy = t.orgY * scale - originY;
    // Append order makes the steps run as written: centre to zero, turn, centre back. Another
    // order would turn about the wrong point.
    m->Translate(-cx, -cy, Gdiplus::MatrixOrderAppend);
    m->Rotate(t.angle, Gdiplus::MatrixOrderAppend);
    m->Translate(cx, cy, Gdiplus::MatrixOrderAppend);
}

bool CInstDrawRotate::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                      int zoom, int index)
{
    const Turn t = ReadTurn();
    const double dx = double(gx) - double(t.orgX);
    const double dy = double(gy) - double(t.orgY);
    const double d = std::sqrt(dx * dx + dy * dy);
    float turnedX = gx;
    float turnedY = gy;
    // A point on the centre has no direction and would divide by zero, so it goes on unturned, as
    // does one whose distance is not finite.
    if (d > 0.0 && std::isfinite(d)) {
        // Rounding may push the ratio a hair past 1, where acos has no answer.
        double theta = std::acos(std::clamp(dx / d, -1.0, 1.0)) * 180.0 / kPi;
        // acos only answers 0 to 180 degrees, so the sign of dy picks the half of the circle.
        if (dy < 0.0)
            theta = -theta;
        // Taking the angle away undoes the turn: about centre (0, 0) with angle 90, the point (0,
        // 5) has theta 90 and phi 0, and goes on as (5, 0).
        const double phi = (theta - double(t.angle)) * kPi / 180.0;
        turnedX = float(double(t.orgX) + d * std::cos(phi));
        turnedY = float(double(t.orgY) + d * std::sin(phi));
    }
    return CInstDrawBase::MouseEventRight(view, code, pt, turnedX, turnedY, g, zoom, index);
}

void CInstDrawRotate::TriggerId(CInst*, UINT, int)
{
    // The angle is not needed, as a circle about the centre covers the same ground at any turn.
    // Centre (10, 8) and radius 3 give the square from (7, 5) with side 6.
    const float orgX = ClampGrid(ReadFloat(this, kOrgXInput));
    const float orgY = ClampGrid(ReadFloat(this, kOrgYInput));
    const float r = ClampGrid(ReadFloat(this, kRadiusInput));
    SendRedrawArea(orgX - r, orgY - r, 2.0f * r, 2.0f * r);
}

void CInstDrawRotate::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawRotate::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
