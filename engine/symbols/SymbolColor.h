// The colour of a drawing shape or a link pen: four integers A, R, G, B, of which a pen
// or brush takes the low byte each.
#pragma once
#include "engine/symbols/Float4.h"
#include "platform/GdiPlus.h"

struct SymbolColor {
    int a = 0;
    int r = 0;
    int g = 0;
    int b = 0;

    // (A << 24) | (R << 16) | (G << 8) | B from the low bytes.
    Gdiplus::ARGB Packed() const
    {
        return (Gdiplus::ARGB(a & 0xFF) << 24) | (Gdiplus::ARGB(r & 0xFF) << 16) |
               (Gdiplus::ARGB(g & 0xFF) << 8) | Gdiplus::ARGB(b & 0xFF);
    }
    Gdiplus::Color ToColor() const { return Gdiplus::Color(Packed()); }
};

// A builder's CFloat4 colour, each channel truncated toward zero.
SymbolColor ColorFromFloat4(const CFloat4& color);
// Half the alpha, truncated, over grey 128, 128, 128.
SymbolColor ShadowColor(const SymbolColor& color);
// trunc((to - from) * t + from) per channel.
SymbolColor BlendColor(const SymbolColor& from, const SymbolColor& to, double t);
