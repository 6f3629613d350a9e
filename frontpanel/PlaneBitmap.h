// CPlaneBitmap: the bitmap record that the bitmap connectors carry: a GDI+ bitmap with its
// width and height in pixels. The record owns the bitmap.
#pragma once
#include "platform/GdiPlus.h"
#include "platform/Object.h"

class CPlaneBitmap : public CObject {
public:
    // Takes the bitmap over; the size is the bitmap's own.
    explicit CPlaneBitmap(Gdiplus::Bitmap* bitmap);
    ~CPlaneBitmap() override;
    CPlaneBitmap(const CPlaneBitmap&) = delete;
    CPlaneBitmap& operator=(const CPlaneBitmap&) = delete;
    const char* GetClassName() const override { return "CPlaneBitmap"; }

    int m_width = 0;
    int m_height = 0;
    Gdiplus::Bitmap* m_pBitmap = nullptr; // owned
};
