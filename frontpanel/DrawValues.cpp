/*
 * Pulls drawing values through an element's inputs, makes them finite and bounded, and converts
 * areas from grid units to pixels. The readers fall back to a default when the input is missing,
 * so drawing code needs no link checks of its own. Mouse events and change notices travel the
 * other way, out through the element's outputs.
 */
#include "frontpanel/DrawValues.h"

#include <algorithm>
#include <cmath>
#include "engine/Inst.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Truncate.h"
#include "frontpanel/PanelChain.h"

float ClampFinite(float value, float limit)
{
    // NaN compares false with both limits, so std::clamp would hand it through unchanged.
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, -limit, limit);
}

float ArcStartAngle(float degrees)
{
    // fmod keeps the sign: 450 gives 90 and -450 gives -90. Infinity has no remainder, so it gives
    // 0 too.
    return std::isfinite(degrees) ? std::fmod(degrees, 360.0f) : 0.0f;
}

float ArcSweepAngle(float degrees) { return ClampFinite(degrees, 360.0f); }

DrawArea ClampArea(const DrawArea& area)
{
    return DrawArea{ClampGrid(area.x), ClampGrid(area.y), ClampGrid(area.w), ClampGrid(area.h)};
}

void ReadArea(CInst* element, int input, DrawArea* area)
{
    CInstInput* in = element->GetInput(input);
    if (!in)
        return;
    // Starting from the caller's values keeps any field that the input leaves unwritten.
    DrawArea read = *area;
    in->GetAreaLeft(&read.x, &read.y, &read.w, &read.h, TakePassStamp());
    *area = ClampArea(read);
}

Gdiplus::ARGB ReadColour(CInst* element, int input)
{
    BYTE a = 0, r = 0, g = 0, b = 0;
    if (CInstInput* in = element->GetInput(input))
        in->GetColorLeft(&a, &r, &g, &b, TakePassStamp());
    // Each byte is widened to unsigned 32 bits before shifting; as a plain int, an alpha of 128 or
    // more would run into the sign bit.
    return Gdiplus::ARGB(a) << 24 | Gdiplus::ARGB(r) << 16 | Gdiplus::ARGB(g) << 8 | Gdiplus::ARGB(b);
}

Gdiplus::Pen* ReadPen(CInst* element, int input, float scale)
{
    CInstInput* in = element->GetInput(input);
    return in ? in->GetPenLeft(TakePassStamp(), TruncToInt(scale)) : nullptr;
}

float ReadFloat(CInst* element, int input)
{
    CInstInput* in = element->GetInput(input);
    return in ? in->GetFloat(TakePassStamp()) : 0.0f;
}

PixelArea ToPixels(const DrawArea& area, int ox, int oy, float scale)
{
    return PixelArea{ClampFinite(area.x * scale - float(ox), kPixelLimit),
                     ClampFinite(area.y * scale - float(oy), kPixelLimit), ClampFinite(area.w * scale, kPixelLimit),
                     ClampFinite(area.h * scale, kPixelLimit)};
}

int NearestPixel(float value)
{
    // The sum is made in double because a float just below 0.5 would round up to 1. For -2.5, up
    // is -2, so the second form gives -3; for 0.3 both give 0.
    const int up = TruncToInt(double(value) + 0.5);
    return up > 0 ? up : TruncToInt(double(value) - 0.5);
}

void SendMouseHit(CInst* element, int areaInput, CViewBase* view, int code, POINT pt, float gx, float gy,
                  Gdiplus::Graphics* g, int zoom)
{
    constexpr int kMouseOutput = 1;
    DrawArea area;
    ReadArea(element, areaInput, &area);
    // Moves and drag ends skip the area test, so a drag that leaves the area is still followed and
    // finished.
    bool send = code == kMouseMove || code == kMouseEnd;
    if (code == kMouseDown || code == kMouseUp || code == kMouseHover) {
        const float z = float(zoom);
        send = area.x * z < gx * z && gx * z < (area.x + area.w) * z && area.y * z < gy * z &&
               gy * z < (area.y + area.h) * z;
    }
    if (!send)
        return;
    if (CInstOutput* out = element->GetOutput(kMouseOutput))
        out->MouseEventRight(view, code, pt, gx, gy, g, zoom);
}

void TellConsumers(CInst* producer)
{
    if (CInstOutput* out = producer->GetOutput(0))
        out->TriggerId(producer, TakePassStamp());
}
