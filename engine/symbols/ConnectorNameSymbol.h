// The fields and glyph drawing shared by the two connector-name records. A record ties a
// connector name to its kind, as a registry entry or as a pin of a type record.
#pragma once
#include "platform/GdiPlus.h"
#include "platform/Object.h"
#include "platform/String.h"

class CConnectorSymbol;
class CSymbol;

class CConnectorNameSymbol : public CObject {
public:
    const char* GetClassName() const override { return "CConnectorNameSymbol"; }

    // The kind's connector glyph, or its shadows, at (gx, gy); nothing without a kind.
    void DrawGlyph(Gdiplus::Graphics* graphics, int scale, int gx, int gy) const;
    void DrawGlyphShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy) const;

    double m_x = 0.0; // pin position in grid units; unused in registry entries
    double m_y = 0.0;
    CString m_pinName; // given to the connectors made from a pin; stays empty
    CSymbol* m_pAttached = nullptr; // not owned; nothing sets it
    CString m_kindName;
    CString m_connectorName;
    CConnectorSymbol* m_pKind = nullptr; // not owned; null when the kind is not registered
    DWORD m_dwSpare = 0;

protected:
    CConnectorNameSymbol() = default;
};
