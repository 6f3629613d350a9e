// Base of the small drawing shapes that make up a type record's box and a connector
// kind's glyphs. Geometry is in grid units; every operation here draws nothing, and the
// bounds are the ones that never widen a union of bounds.
#pragma once
#include "platform/Arrays.h"
#include "platform/GdiPlus.h"
#include "platform/Object.h"
#include "platform/String.h"

// Bounds a shape reports when it has none in that direction.
constexpr int kNoShapeLeft = 1000;
constexpr int kNoShapeTop = 1000;
constexpr int kNoShapeRight = -1000;
constexpr int kNoShapeBottom = -1000;

// Shadows lie this many grid units right of and below the shape.
constexpr double kShadowOffset = 0.4;

class CSymbolShape : public CObject {
public:
    const char* GetClassName() const override { return "CSymbolShape"; }

    // At an integer scale (pixels per grid unit), offset by the grid position (gx, gy).
    virtual void Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy);
    // At a double scale, with the pixel origin (ox, oy).
    virtual void DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy);
    virtual void AddToPath(Gdiplus::GraphicsPath* path, int scale, int gx, int gy);
    virtual void AddToPathScaled(Gdiplus::GraphicsPath* path, double scale, double ox, double oy);
    // Draw with the first four arguments; no shape uses the name.
    virtual void DrawNamed(Gdiplus::Graphics* graphics, int scale, int gx, int gy, const CString& name);
    // In a colour between the shape's blend colours; t = 0 gives the first.
    virtual void DrawBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t);
    // At an integer scale with the pixel origin (px, py).
    virtual void DrawAt(Gdiplus::Graphics* graphics, int scale, DWORD unused, int px, int py);
    virtual void DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy);
    virtual void DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py);

    // Integer bounds in grid units.
    virtual int GetLeft() const { return kNoShapeLeft; }
    virtual int GetTop() const { return kNoShapeTop; }
    virtual int GetRight() const { return kNoShapeRight; }
    virtual int GetBottom() const { return kNoShapeBottom; }
};

// Calls step(shape) for each CSymbolShape* of a shape list in drawing order, passing over
// empty entries.
template <typename Step>
void ForEachShape(const CObArray& shapes, Step step)
{
    for (int i = 0; i < shapes.GetSize(); ++i) {
        auto shape = static_cast<CSymbolShape*>(shapes.GetAt(i));
        if (shape)
            step(shape);
    }
}

// Placement of a grid coordinate: at an integer scale with a grid offset, where the
// offset's product is an integer, and at a scale with a pixel origin.
inline float GridToPixel(int scale, double v, int g) { return float(scale * v + double(scale * g)); }
inline float ScaledToPixel(double scale, double v, double origin) { return float(scale * v + origin); }
inline float PixelOrigin(int scale, double v, int p) { return float(scale * v + double(p)); }
inline float ShadowToPixel(int scale, double v, int g)
{
    return float((v + kShadowOffset) * scale + double(scale * g));
}

// A box in pixels, as GDI+ takes it.
struct PixelBox {
    float x;
    float y;
    float width;
    float height;
};

// A grid box (x, y, w, h) in pixels, placed in each of the ways above; the sizes are the
// scale times the grid sizes, wherever the box is placed.
inline PixelBox GridBoxToPixel(int scale, double x, double y, double w, double h, int gx, int gy)
{
    return {GridToPixel(scale, x, gx), GridToPixel(scale, y, gy), float(scale * w), float(scale * h)};
}
inline PixelBox ScaledBoxToPixel(double scale, double x, double y, double w, double h, double ox, double oy)
{
    return {ScaledToPixel(scale, x, ox), ScaledToPixel(scale, y, oy), float(scale * w), float(scale * h)};
}
inline PixelBox PixelOriginBox(int scale, double x, double y, double w, double h, int px, int py)
{
    return {PixelOrigin(scale, x, px), PixelOrigin(scale, y, py), float(scale * w), float(scale * h)};
}
inline PixelBox ShadowBoxToPixel(int scale, double x, double y, double w, double h, int gx, int gy)
{
    return {ShadowToPixel(scale, x, gx), ShadowToPixel(scale, y, gy), float(scale * w), float(scale * h)};
}
