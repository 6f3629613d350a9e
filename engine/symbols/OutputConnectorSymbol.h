// The record of an output connector name: a registry entry, or an output pin of a type
// record, which output connectors keep as their connector-type symbol.
#pragma once
#include "engine/symbols/ConnectorNameSymbol.h"

class COutputConnectorSymbol : public CConnectorNameSymbol {
public:
    const char* GetClassName() const override { return "COutputConnectorSymbol"; }

    // The kind's glyph blended, then the attached symbol's blended drawing.
    void DrawGlyphBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t) const;
};
