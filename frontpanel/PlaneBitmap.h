// CPlaneBitmap: the bitmap record that the bitmap connectors carry: a GDI+ bitmap with its
// width and height in pixels. The record owns the bitmap, whose pixels are 32-bit ARGB and
// not premultiplied, so that a colour put in reads back the same.
//
// For consumers of GetBitmapLeft (drawing elements, the channel converter, the Save
// component): the record stays its maker's. Never delete it, and use it only within the
// operation that asked for it: its maker replaces it on a later event or request, under
// the GUI lock, which drawing passes hold. m_pBitmap is null only when the width or the
// height is 0; draw or read nothing then.
#pragma once
#include <memory>
#include "platform/GdiPlus.h"
#include "platform/Object.h"

class CBytePlane;

class CPlaneBitmap : public CObject {
public:
    // Takes the bitmap over; the size is the bitmap's own.
    explicit CPlaneBitmap(Gdiplus::Bitmap* bitmap);
    // An image from four planes, each of which may be null: as wide and high as the widest
    // and highest plane given (0 x 0 without any). Alpha is 255 and colour 0 where a plane
    // does not reach.
    CPlaneBitmap(const CBytePlane* a, const CBytePlane* r, const CBytePlane* g, const CBytePlane* b);
    ~CPlaneBitmap() override;
    CPlaneBitmap(const CPlaneBitmap&) = delete;
    CPlaneBitmap& operator=(const CPlaneBitmap&) = delete;
    const char* GetClassName() const override { return "CPlaneBitmap"; }

    // A record holding an ARGB copy of any GDI+ image (a decoded PNG); null when the image
    // is larger than the image limits (BytePlane.h) or cannot be read.
    static std::unique_ptr<CPlaneBitmap> CopyOf(Gdiplus::Bitmap* image);

    // Channels of a pixel: the byte of A << 24 | R << 16 | G << 8 | B that each one holds.
    enum Channel { kAlpha = 0, kRed = 1, kGreen = 2, kBlue = 3 };
    // One channel as a plane of the record's size. Pixels that cannot be read count as
    // opaque black (0xFF000000). Null when no plane of that size can be made.
    std::unique_ptr<CBytePlane> MakePlane(int channel) const;

    int m_width = 0;
    int m_height = 0;
    Gdiplus::Bitmap* m_pBitmap = nullptr; // owned
};
