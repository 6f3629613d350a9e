// A connector kind: the glyph drawn at every connector of the kind, and the pen, offset
// and end glyph of links at such connectors. The registry owns the kinds.
#pragma once
#include "engine/symbols/SymbolColor.h"
#include "platform/Arrays.h"
#include "platform/GdiPlus.h"
#include "platform/String.h"

class CConnectorSymbol : public CObject {
public:
    CConnectorSymbol() = default;
    CConnectorSymbol(const CConnectorSymbol&) = delete;
    CConnectorSymbol& operator=(const CConnectorSymbol&) = delete;
    ~CConnectorSymbol() override; // deletes both glyphs
    const char* GetClassName() const override { return "CConnectorSymbol"; }

    // Builders of the connector glyph; colours 0 to 255, numbers in grid units.
    void AddFilledEllipse(int a, int r, int g, int b, float x, float y, float width, float height);
    void AddEllipse(int a, int r, int g, int b, float x, float y, float width, float height, float penWidth,
                    const CString& dashStyle);
    void AddLine(int a, int r, int g, int b, float x, float y, float dx, float dy, float penWidth);
    void AddArc(int a, int r, int g, int b, float x, float y, float width, float height, float penWidth,
                float startAngle, float sweepAngle);
    // Builders of the link-end glyph.
    void AddAltLine(int a, int r, int g, int b, float x, float y, float dx, float dy, float penWidth);
    void AddAltArc(int a, int r, int g, int b, float x, float y, float width, float height, float penWidth,
                   float startAngle, float sweepAngle);
    // Sets the link pen, offset and caps, the dash name "DashStyleSolid" and the
    // draw-end-glyph flag; a second call overwrites all of them.
    void SetLinkPen(int a, int r, int g, int b, float offsetX, float offsetY, float penWidth,
                    const CString& startCap, const CString& endCap);

    void DrawGlyph(Gdiplus::Graphics* graphics, int scale, int gx, int gy);
    void DrawGlyphShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy);
    void DrawGlyphBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t);
    // The link-end glyph at grid point (x, y), turned by angle degrees (0 points along +x).
    // The rendering origin stays at the point afterwards; the world transform is restored.
    void DrawEndGlyph(Gdiplus::Graphics* graphics, int scale, int x, int y, double angle);

    CObArray m_glyph; // CSymbolShape*, owned, drawn in order
    CString m_name;
    double m_linkOffsetX = 0.0; // links meet the connector this far from its centre
    double m_linkOffsetY = 0.0;
    SymbolColor m_penColor;
    CString m_startCap;
    CString m_endCap;
    CString m_dashStyle;
    double m_penWidth = 0.0; // grid units
    BYTE m_spare = 0;
    BYTE m_bDrawEndGlyph = 0;
    CObArray m_endGlyph; // CSymbolShape*, owned, drawn turned along the link
};
