/*
 * Starts GDI+ for a test and offers a bitmap canvas whose pixels can be read, counted, compared
 * and saved. The canvas holds GDI+ objects, so it must be made after the session starts and be
 * gone before the session ends. The comparisons all read through Pixel, which flushes pending
 * drawing first.
 */
#include "tests/support/GdiplusSession.h"
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>
#include "engine/Drawing.h"

GdiplusSession::GdiplusSession()
{
    Gdiplus::GdiplusStartupInput input;
    m_status = Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
}

GdiplusSession::~GdiplusSession()
{
    if (!Started())
        return;
    // The cached font families are GDI+ objects and must be released while the library is still
    // running.
    ReleaseCachedFontFamilies();
    Gdiplus::GdiplusShutdown(m_token);
}

// With no buffer the call answers the size needed, including the terminator, so a variable set to
// empty text counts as set as well.
bool InPlainPrefix() { return GetEnvironmentVariableA("RAVELBOX_PLAIN_PREFIX", nullptr, 0) > 0; }

TestCanvas::TestCanvas(int width, int height, Gdiplus::ARGB background)
    : m_width(width), m_height(height), m_bitmap(width, height, PixelFormat32bppARGB), m_graphics(&m_bitmap)
{
    m_graphics.Clear(Gdiplus::Color(background));
}

Gdiplus::ARGB TestCanvas::Pixel(int x, int y)
{
    // Outside the canvas the answer is 0, the same as a fully transparent black pixel.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    m_graphics.Flush(Gdiplus::FlushIntentionSync);
    Gdiplus::Color color;
    m_bitmap.GetPixel(x, y, &color);
    return color.GetValue();
}

bool SamePixels(TestCanvas& a, TestCanvas& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

bool ColorsNear(Gdiplus::ARGB a, Gdiplus::ARGB b, int tolerance)
{
    // Alpha is compared like the colours, and each channel must hold by itself: 0xFF102030 and
    // 0xFF122030 match at tolerance 2 but not at 1.
    for (int shift = 0; shift < 32; shift += 8) {
        int ca = int((a >> shift) & 0xFF);
        int cb = int((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

int TestCanvas::CountMatching(int x, int y, int w, int h, Gdiplus::ARGB color, int tolerance)
{
    int count = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            if (px >= 0 && py >= 0 && px < m_width && py < m_height && ColorsNear(Pixel(px, py), color, tolerance))
                ++count;
    return count;
}

// Pixels outside the canvas are skipped here and in CountMatching, so for the same arguments the
// two counts add up to the part of the rectangle inside the canvas.
int TestCanvas::CountDiffering(int x, int y, int w, int h, Gdiplus::ARGB color, int tolerance)
{
    int count = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            if (px >= 0 && py >= 0 && px < m_width && py < m_height && !ColorsNear(Pixel(px, py), color, tolerance))
                ++count;
    return count;
}

bool TestCanvas::SavePng(const wchar_t* path)
{
    // The PNG encoder's class id, as GDI+ lists it among its image encoders.
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // The size is in bytes and exceeds count structures, because the strings they point to lie in
    // the same block; the buffer must therefore outlive the search.
    std::vector<BYTE> buffer(size);
    auto codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0)
            return m_bitmap.Save(path, &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
    return false;
}

::testing::AssertionResult PixelNear(TestCanvas& canvas, int x, int y, Gdiplus::ARGB expected, int tolerance)
{
    // A coordinate off the canvas reads as 0, so it fails against an opaque colour unless the
    // tolerance is 255.
    Gdiplus::ARGB found = canvas.Pixel(x, y);
    if (ColorsNear(found, expected, tolerance))
        return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "pixel (%d, %d) is 0x%08lX, expected 0x%08lX within %d", x, y,
                  (unsigned long)found, (unsigned long)expected, tolerance);
    return ::testing::AssertionFailure() << text;
}
