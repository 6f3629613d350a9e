#include "frontpanel/PlaneBitmap.h"

CPlaneBitmap::CPlaneBitmap(Gdiplus::Bitmap* bitmap) : m_pBitmap(bitmap)
{
    if (m_pBitmap) {
        m_width = int(m_pBitmap->GetWidth());
        m_height = int(m_pBitmap->GetHeight());
    }
}

CPlaneBitmap::~CPlaneBitmap()
{
    delete m_pBitmap;
}
