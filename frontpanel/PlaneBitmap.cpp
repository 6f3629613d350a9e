/*
 * Converts between separate byte planes and one 32-bit ARGB GDI+ bitmap. LockedPixels gives both
 * directions direct access to the pixel rows and unlocks them when its scope ends. The record owns
 * its bitmap whether it was handed in, merged from planes or copied by CopyOf, and the size stored
 * beside it bounds the later reads in MakePlane.
 */
#include "frontpanel/PlaneBitmap.h"

#include <algorithm>
#include <vector>
#include "frontpanel/BytePlane.h"

namespace {

constexpr Gdiplus::ARGB kUnreadPixel = 0xFF000000;

// Gives 24, 16, 8 and 0 for channels 0 to 3, so the Channel values and the a, r, g, b order of the
// planes array must stay in step.
int ChannelShift(int channel) { return 8 * (3 - channel); }

// The largest width or height (the member given) among the planes given, or 0.
int Largest(std::initializer_list<const CBytePlane*> planes, int CBytePlane::*side)
{
    int largest = 0;
    for (const CBytePlane* p : planes)
        if (p)
            largest = std::max(largest, p->*side);
    return largest;
}

// The pixels of a bitmap as rows of 32-bit ARGB words, locked for the scope.
class LockedPixels {
public:
    LockedPixels(Gdiplus::Bitmap* bitmap, int width, int height, Gdiplus::ImageLockMode mode) : m_bitmap(bitmap)
    {
        Gdiplus::Rect rect(0, 0, width, height);
        // A null bitmap, an empty size or a failed LockBits leaves m_locked false, and the
        // destructor then unlocks nothing. Row may be used only when Locked() is true.
        m_locked = bitmap && width > 0 && height > 0 &&
                   bitmap->LockBits(&rect, mode, PixelFormat32bppARGB, &m_data) == Gdiplus::Ok;
    }
    ~LockedPixels()
    {
        if (m_locked)
            m_bitmap->UnlockBits(&m_data);
    }
    bool Locked() const { return m_locked; }
    Gdiplus::ARGB* Row(int y) const
    {
        // Stride counts bytes, may include padding and is negative for a bottom-up bitmap, so the
        // offset is applied to a byte pointer before the cast.
        return reinterpret_cast<Gdiplus::ARGB*>(static_cast<BYTE*>(m_data.Scan0) + y * m_data.Stride);
    }

private:
    Gdiplus::Bitmap* m_bitmap;
    Gdiplus::BitmapData m_data = {};
    bool m_locked = false;
};

}

CPlaneBitmap::CPlaneBitmap(Gdiplus::Bitmap* bitmap) : m_pBitmap(bitmap)
{
    if (m_pBitmap) {
        m_width = int(m_pBitmap->GetWidth());
        m_height = int(m_pBitmap->GetHeight());
    }
}

CPlaneBitmap::CPlaneBitmap(const CBytePlane* a, const CBytePlane* r, const CBytePlane* g, const CBytePlane* b)
{
    const int width = Largest({a, r, g, b}, &CBytePlane::m_width);
    const int height = Largest({a, r, g, b}, &CBytePlane::m_height);
    // Planes come from CBytePlane::Make, within the limits; a 0-sized image has no bitmap.
    if (width < 1 || height < 1 || !IsImageSizeAllowed(width, height))
        return;
    m_pBitmap = new Gdiplus::Bitmap(width, height, PixelFormat32bppARGB);
    m_width = width;
    m_height = height;
    LockedPixels pixels(m_pBitmap, width, height, Gdiplus::ImageLockModeWrite);
    if (!pixels.Locked())
        return;
    const CBytePlane* planes[4] = {a, r, g, b};
    for (int y = 0; y < height; ++y) {
        Gdiplus::ARGB* row = pixels.Row(y);
        std::fill(row, row + width, kUnreadPixel);
        for (int c = 0; c < 4; ++c) {
            const CBytePlane* plane = planes[c];
            if (!plane || y >= plane->m_height)
                continue;
            const int shift = ChannelShift(c);
            // Clears this channel's byte alone: for red the shift is 16 and the mask 0xFF00FFFF,
            // so a source byte of 0x80 turns 0xFF000000 into 0xFF800000.
            const Gdiplus::ARGB mask = ~(Gdiplus::ARGB(0xFF) << shift);
            const BYTE* source = plane->Row(y);
            for (int x = 0; x < plane->m_width; ++x)
                row[x] = (row[x] & mask) | Gdiplus::ARGB(source[x]) << shift;
        }
    }
}

CPlaneBitmap::~CPlaneBitmap()
{
    delete m_pBitmap;
}

std::unique_ptr<CPlaneBitmap> CPlaneBitmap::CopyOf(Gdiplus::Bitmap* image)
{
    if (!image)
        return nullptr;
    const long long width = image->GetWidth();
    const long long height = image->GetHeight();
    if (width < 1 || height < 1 || !IsImageSizeAllowed(width, height))
        return nullptr;
    // LockBits delivers the pixels as 32-bit ARGB whatever the image's own format, so the copy
    // below needs no conversion.
    LockedPixels source(image, int(width), int(height), Gdiplus::ImageLockModeRead);
    if (!source.Locked())
        return nullptr;
    auto copy = std::make_unique<Gdiplus::Bitmap>(int(width), int(height), PixelFormat32bppARGB);
    {
        // The inner scope releases the write lock before the bitmap is handed to the record; GDI+
        // refuses to lock or draw a bitmap that is still locked.
        LockedPixels target(copy.get(), int(width), int(height), Gdiplus::ImageLockModeWrite);
        if (!target.Locked())
            return nullptr;
        // Copied row by row because the two bitmaps may have different strides.
        for (int y = 0; y < int(height); ++y)
            std::copy(source.Row(y), source.Row(y) + width, target.Row(y));
    }
    return std::make_unique<CPlaneBitmap>(copy.release());
}

std::unique_ptr<CBytePlane> CPlaneBitmap::MakePlane(int channel) const
{
    std::unique_ptr<CBytePlane> plane = CBytePlane::Make(m_width, m_height);
    if (!plane || channel < kAlpha || channel > kBlue)
        return nullptr;
    const int shift = ChannelShift(channel);
    LockedPixels pixels(m_pBitmap, m_width, m_height, Gdiplus::ImageLockModeRead);
    for (int y = 0; y < m_height; ++y) {
        BYTE* row = plane->Row(y);
        for (int x = 0; x < m_width; ++x) {
            const Gdiplus::ARGB pixel = pixels.Locked() ? pixels.Row(y)[x] : kUnreadPixel;
            // The cast keeps the low byte: for red, 0x80402010 shifted by 16 is 0x8040, which
            // leaves 0x40.
            row[x] = BYTE(pixel >> shift);
        }
    }
    return plane;
}
