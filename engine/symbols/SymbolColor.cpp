/*
 * Converts, dims and mixes four-channel colours for the shapes' pens and brushes.
 */
#include "engine/symbols/SymbolColor.h"

SymbolColor ColorFromFloat4(const CFloat4& color)
{
    return SymbolColor{int(color.m_a), int(color.m_b), int(color.m_c), int(color.m_d)};
}

SymbolColor ShadowColor(const SymbolColor& color)
{
    return SymbolColor{color.a / 2, 128, 128, 128};
}

static int BlendChannel(int from, int to, double t)
{
    // From 200 to 100 at t 0.25 gives 175. Outside 0 to 1 the mask wraps instead of clamping: 0 to
    // 200 at t 2 gives 400, kept as 144.
    return int(double(to - from) * t + double(from)) & 0xFF;
}

SymbolColor BlendColor(const SymbolColor& from, const SymbolColor& to, double t)
{
    return SymbolColor{BlendChannel(from.a, to.a, t), BlendChannel(from.r, to.r, t), BlendChannel(from.g, to.g, t),
                       BlendChannel(from.b, to.b, t)};
}
