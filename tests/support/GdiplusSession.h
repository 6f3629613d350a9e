// GDI+ for test programs: a session that starts GDI+ and shuts it down again, an
// off-screen ARGB canvas with a Graphics on it, and pixel probes with a tolerance.
#pragma once
#include <gtest/gtest.h>
#include "platform/GdiPlus.h"

// Starts GDI+ for its lifetime. Before the shut-down it drops the font family the
// drawing code keeps, as the plug-in does.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool Started() const { return m_status == Gdiplus::Ok; }

private:
    ULONG_PTR m_token = 0;
    Gdiplus::Status m_status = Gdiplus::GenericError;
};

// A 32-bit ARGB bitmap filled with one colour, and a Graphics that draws on it.
class TestCanvas {
public:
    TestCanvas(int width, int height, Gdiplus::ARGB background = 0x00000000);
    Gdiplus::Graphics* Graphics() { return &m_graphics; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The pixel at (x, y) after flushing the Graphics; 0 outside the canvas.
    Gdiplus::ARGB Pixel(int x, int y);
    // Pixels in the rectangle (x, y, w, h) that differ from the colour by more than the
    // tolerance in some channel.
    int CountDiffering(int x, int y, int w, int h, Gdiplus::ARGB color, int tolerance = 8);
    // Pixels in the rectangle that match the colour within the tolerance in every channel.
    int CountMatching(int x, int y, int w, int h, Gdiplus::ARGB color, int tolerance = 8);
    // Saves the canvas as a PNG, for looking at a failing test.
    bool SavePng(const wchar_t* path);

private:
    int m_width;
    int m_height;
    Gdiplus::Bitmap m_bitmap;
    Gdiplus::Graphics m_graphics;
};

// Whether two canvases of one size hold the same pixels.
bool SamePixels(TestCanvas& a, TestCanvas& b);

// Whether two colours are equal within the tolerance in each of A, R, G and B.
bool ColorsNear(Gdiplus::ARGB a, Gdiplus::ARGB b, int tolerance);

// EXPECT_TRUE(PixelNear(canvas, x, y, 0xFF123456)) reports the colour found.
::testing::AssertionResult PixelNear(TestCanvas& canvas, int x, int y, Gdiplus::ARGB expected, int tolerance = 8);

// Whether this run uses the Wine prefix without font replacements (scripts/plainprefix,
// which CTest's "*_without_arial" tests name in RAVELBOX_PLAIN_PREFIX): no "Arial" and no
// generic sans-serif family of GDI+ are installed there.
bool InPlainPrefix();
