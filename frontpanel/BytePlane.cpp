/*
 * Stores one byte per pixel in a block that Make allocates and Copy duplicates, while Get and Set
 * tolerate coordinates outside it.
 */
#include "frontpanel/BytePlane.h"

#include <cstring>
#include <new>

CBytePlane::CBytePlane(int width, int height)
    : m_data(new (std::nothrow) BYTE[size_t(width) * size_t(height)])
{
    if (m_data) {
        m_width = width;
        m_height = height;
    }
}

std::unique_ptr<CBytePlane> CBytePlane::Make(int width, int height)
{
    if (!IsImageSizeAllowed(width, height))
        return nullptr;
    auto plane = std::make_unique<CBytePlane>(width, height);
    // The constructor's allocation does not throw; on failure it leaves the size unassigned, and
    // the mismatch turns that into null.
    if (plane->m_width != width || plane->m_height != height)
        return nullptr;
    return plane;
}

std::unique_ptr<CBytePlane> CBytePlane::Copy(const CBytePlane* plane)
{
    if (!plane)
        return nullptr;
    std::unique_ptr<CBytePlane> copy = Make(plane->m_width, plane->m_height);
    if (copy && copy->PixelCount())
        std::memcpy(copy->m_data.get(), plane->m_data.get(), copy->PixelCount());
    return copy;
}

int CBytePlane::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return Row(y)[x];
}

void CBytePlane::Set(int x, int y, int value)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // Keeps the low eight bits: 256 becomes 0 and -1 becomes 255.
    Row(y)[x] = BYTE(value);
}
