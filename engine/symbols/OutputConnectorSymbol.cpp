/*
 * Blends the kind's glyph first and the attached symbol over it; either pointer may be null and is
 * then skipped.
 */
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/Symbol.h"

void COutputConnectorSymbol::DrawGlyphBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t) const
{
    if (m_pKind)
        m_pKind->DrawGlyphBlend(graphics, scale, gx, gy, t);
    if (m_pAttached)
        m_pAttached->DrawBlend(graphics, scale, gx, gy, t);
}
