// CBytePlane: one channel of an image, one byte per pixel, row after row: pixel (x, y) at
// index y * width + x. It is the value the argb connectors carry.
#pragma once
#include <cstddef>
#include <windows.h>
#include <memory>
#include "engine/ImageCheck.h"
#include "platform/Object.h"

class CBytePlane : public CObject {
public:
    // The pixels are not cleared: every maker writes all of them. Use Make, which refuses a
    // size beyond the limits; a plane whose pixels cannot be allocated is 0 x 0.
    CBytePlane(int width, int height);
    CBytePlane(const CBytePlane&) = delete;
    CBytePlane& operator=(const CBytePlane&) = delete;
    const char* GetClassName() const override { return "CBytePlane"; }

    // A new plane, or null when the size is not allowed.
    static std::unique_ptr<CBytePlane> Make(int width, int height);
    // A copy of the plane, or null without one.
    static std::unique_ptr<CBytePlane> Copy(const CBytePlane* plane);

    // The byte at (x, y), 0 outside the plane.
    int Get(int x, int y) const;
    // Stores the low byte of the value at (x, y); nothing outside the plane.
    void Set(int x, int y, int value);

    BYTE* Row(int y) { return m_data.get() + size_t(y) * size_t(m_width); }
    const BYTE* Row(int y) const { return m_data.get() + size_t(y) * size_t(m_width); }
    size_t PixelCount() const { return size_t(m_width) * size_t(m_height); }

    std::unique_ptr<BYTE[]> m_data;
    int m_width = 0;
    int m_height = 0;
};
