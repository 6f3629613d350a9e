// What the front panel's drawing elements pull from their inputs and compute for a pass:
// the area, colours, pens and floats with fresh pass stamps, and the area's place in the
// pixels of the surface. Values from links may be anything; what reaches GDI+ is finite
// and bounded, so that no NaN or enormous coordinate goes into a region or a drawing call.
#pragma once
#include "platform/GdiPlus.h"

class CInst;
class CViewBase;

// An area in grid units.
struct DrawArea {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// Grid values beyond this are far off any panel; pixel values are held within the second.
constexpr float kGridLimit = 100000.0f;
constexpr float kPixelLimit = 10000000.0f;

// NaN gives 0; the rest is held within +-limit.
float ClampFinite(float value, float limit);
inline float ClampGrid(float value) { return ClampFinite(value, kGridLimit); }
DrawArea ClampArea(const DrawArea& area);
// Arc angles in degrees as GDI+ draws them: a start taken modulo 360 and a sweep held within
// +-360 (a longer sweep draws the whole ellipse all the same); NaN gives 0. GDI+ given a NaN
// or an enormous angle can recurse without end.
float ArcStartAngle(float degrees);
float ArcSweepAngle(float degrees);

// The area at the input, asked with a fresh pass stamp and clamped; an unlinked input
// leaves it as it was.
void ReadArea(CInst* element, int input, DrawArea* area);
// The colour at the input, A << 24 | R << 16 | G << 8 | B; transparent black when unlinked.
Gdiplus::ARGB ReadColour(CInst* element, int input);
// The pen at the input for a pass of this scale (asked with the scale truncated); null
// when there is none.
Gdiplus::Pen* ReadPen(CInst* element, int input, float scale);
// The float at the input, asked with a fresh pass stamp; 0 when unlinked.
float ReadFloat(CInst* element, int input);

// What the producers of drawing values (colour, pen, font, string format) do when an input
// changes: output 0 fires with a fresh stamp and the producer as the sender, so that the
// elements that pull from them draw again.
void TellConsumers(CInst* producer);

// The area in the pixels of a pass with origin (ox, oy) and scale s:
// L = x*s - ox, T = y*s - oy, W = w*s, H = h*s, each clamped.
struct PixelArea {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
PixelArea ToPixels(const DrawArea& area, int ox, int oy, float scale);

// The nearest whole pixel, halves away from zero: trunc(v + 0.5) when that is above 0, else
// trunc(v - 0.5).
int NearestPixel(float value);

// The hit test of the rectangle elements: moves (4) and ends of drags (2) go to the
// element's output 1 as they are; downs (0), ups (1) and hovers (3) only when (gx, gy)
// lies strictly inside the area at the area input, compared at the zoom: x*z < gx*z <
// (x + w)*z and likewise for y. An unlinked area holds no point.
void SendMouseHit(CInst* element, int areaInput, CViewBase* view, int code, POINT pt, float gx, float gy,
                  Gdiplus::Graphics* g, int zoom);
