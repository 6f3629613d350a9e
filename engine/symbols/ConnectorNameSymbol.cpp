/*
 * Both methods pass their arguments unchanged to the connector kind, and draw nothing while
 * m_pKind is null.
 */
#include "engine/symbols/ConnectorNameSymbol.h"
#include "engine/symbols/ConnectorSymbol.h"

void CConnectorNameSymbol::DrawGlyph(Gdiplus::Graphics* graphics, int scale, int gx, int gy) const
{
    if (m_pKind)
        m_pKind->DrawGlyph(graphics, scale, gx, gy);
}

void CConnectorNameSymbol::DrawGlyphShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy) const
{
    if (m_pKind)
        m_pKind->DrawGlyphShadow(graphics, scale, gx, gy);
}
