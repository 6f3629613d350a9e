/*
 * Builds and draws the two shape lists of a connector kind. The Add methods append to the
 * connector glyph and the AddAlt methods to the link-end glyph, with lines and arcs for both made
 * by the same two helpers. The connector glyph is drawn in place at a grid point, while the end
 * glyph is drawn at the origin under a temporary translation and rotation. Shapes appear in the
 * order they were added, so later ones cover earlier ones.
 */
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/SymbolArc.h"
#include "engine/symbols/SymbolEllipse.h"
#include "engine/symbols/SymbolFillEllipse.h"
#include "engine/symbols/SymbolLine.h"

CConnectorSymbol::~CConnectorSymbol()
{
    // The kind owns the shapes in both lists, which is why it can't be copied: two copies would
    // delete the same shapes.
    DeleteAllObjects(m_glyph);
    DeleteAllObjects(m_endGlyph);
}

// The new line belongs to the caller, which must add it to one of the two lists to have it deleted
// with the kind.
static CSymbolLine* NewLine(int a, int r, int g, int b, float x, float y, float dx, float dy, float penWidth)
{
    auto line = new CSymbolLine;
    line->SetStroke(x, y, dx, dy, penWidth, SymbolColor{a, r, g, b});
    return line;
}

static CSymbolArc* NewArc(int a, int r, int g, int b, float x, float y, float width, float height, float penWidth,
                          float startAngle, float sweepAngle)
{
    auto arc = new CSymbolArc;
    arc->SetBox(x, y, width, height, SymbolColor{a, r, g, b});
    arc->m_penWidth = penWidth;
    arc->m_startAngle = startAngle;
    arc->m_sweepAngle = sweepAngle;
    return arc;
}

void CConnectorSymbol::AddFilledEllipse(int a, int r, int g, int b, float x, float y, float width, float height)
{
    auto disc = new CSymbolFillEllipse;
    disc->SetBox(x, y, width, height, SymbolColor{a, r, g, b});
    m_glyph.Add(disc);
}

void CConnectorSymbol::AddEllipse(int a, int r, int g, int b, float x, float y, float width, float height,
                                  float penWidth, const CString& dashStyle)
{
    auto ring = new CSymbolEllipse;
    ring->SetBox(x, y, width, height, SymbolColor{a, r, g, b});
    ring->m_penWidth = penWidth;
    ring->m_spare1 = 1;
    ring->m_spare2 = 0;
    ring->m_dashStyle = dashStyle;
    m_glyph.Add(ring);
}

void CConnectorSymbol::AddLine(int a, int r, int g, int b, float x, float y, float dx, float dy, float penWidth)
{
    m_glyph.Add(NewLine(a, r, g, b, x, y, dx, dy, penWidth));
}

void CConnectorSymbol::AddArc(int a, int r, int g, int b, float x, float y, float width, float height,
                              float penWidth, float startAngle, float sweepAngle)
{
    m_glyph.Add(NewArc(a, r, g, b, x, y, width, height, penWidth, startAngle, sweepAngle));
}

void CConnectorSymbol::AddAltLine(int a, int r, int g, int b, float x, float y, float dx, float dy, float penWidth)
{
    m_endGlyph.Add(NewLine(a, r, g, b, x, y, dx, dy, penWidth));
}

void CConnectorSymbol::AddAltArc(int a, int r, int g, int b, float x, float y, float width, float height,
                                 float penWidth, float startAngle, float sweepAngle)
{
    m_endGlyph.Add(NewArc(a, r, g, b, x, y, width, height, penWidth, startAngle, sweepAngle));
}

void CConnectorSymbol::SetLinkPen(int a, int r, int g, int b, float offsetX, float offsetY, float penWidth,
                                  const CString& startCap, const CString& endCap)
{
    // Only stores values for links to read; no shape is made here, so the end glyph still has to
    // be built with the AddAlt methods.
    m_penColor = SymbolColor{a, r, g, b};
    m_linkOffsetX = offsetX;
    m_linkOffsetY = offsetY;
    m_penWidth = penWidth;
    m_startCap = startCap;
    m_endCap = endCap;
    m_dashStyle = "DashStyleSolid";
    m_spare = 0;
    m_bDrawEndGlyph = 1;
}

void CConnectorSymbol::DrawGlyph(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    ForEachShape(m_glyph, [&](CSymbolShape* shape) { shape->Draw(graphics, scale, gx, gy); });
}

void CConnectorSymbol::DrawGlyphShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    ForEachShape(m_glyph, [&](CSymbolShape* shape) { shape->DrawShadow(graphics, scale, gx, gy); });
}

void CConnectorSymbol::DrawGlyphBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t)
{
    ForEachShape(m_glyph, [&](CSymbolShape* shape) { shape->DrawBlend(graphics, scale, gx, gy, t); });
}

void CConnectorSymbol::DrawEndGlyph(Gdiplus::Graphics* graphics, int scale, int x, int y, double angle)
{
    const float px = float(scale * x);
    const float py = float(scale * y);
    // In GDI+ this point is where hatch and dither patterns start, and it takes whole pixels.
    graphics->SetRenderingOrigin(scale * x, scale * y);
    // The translation is appended, so it acts after any transform already set, and the rotation is
    // prepended, so it turns the shapes about their own origin first. With no earlier transform,
    // scale 10, point (3, 4) and angle 90, a shape point one grid unit along +x goes from (10, 0)
    // to (0, 10) and lands at (30, 50).
    graphics->TranslateTransform(px, py, Gdiplus::MatrixOrderAppend);
    graphics->RotateTransform(float(angle), Gdiplus::MatrixOrderPrepend);
    ForEachShape(m_endGlyph, [&](CSymbolShape* shape) { shape->Draw(graphics, scale, 0, 0); });
    // Each inverse is applied on the same side as the call it undoes; on the other side it
    // wouldn't cancel when the caller has a transform of its own.
    graphics->RotateTransform(float(-angle), Gdiplus::MatrixOrderPrepend);
    graphics->TranslateTransform(-px, -py, Gdiplus::MatrixOrderAppend);
}
