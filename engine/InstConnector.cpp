/*
 * Works out connector positions from the owner's current position, passes drawing and link-offset
 * questions to the pin record, and keeps link changes counted per synth. The derived class
 * supplies the pin through GetPin; without one the offsets are 0 and drawing goes to
 * OnDrawWithoutPin.
 */
#include "engine/InstConnector.h"

#include "engine/Synth.h"
#include "engine/Truncate.h"
#include "engine/symbols/ConnectorNameSymbol.h"
#include "engine/symbols/ConnectorSymbol.h"

std::atomic<DWORD>& LinkChangeCount(const CInst* inst)
{
    // Being static, the fallback counter outlives the call, so a reference to it can be returned;
    // a null inst ends up here too.
    static std::atomic<DWORD> withoutSynth{0};
    return inst && inst->m_pSynth ? inst->m_pSynth->m_linkChanges : withoutSynth;
}

CInstConnector::CInstConnector(CInst* owner, int offsetX, int offsetY, const CString& name)
    : m_name(name), m_offsetX(offsetX), m_offsetY(offsetY), m_pOwner(owner)
{
}

int CInstConnector::AddLink(CLink* link)
{
    NoteLinkChange();
    return m_links.Add(link);
}

int CInstConnector::GetX() const
{
    return int(m_pOwner->m_x) + m_offsetX;
}

int CInstConnector::GetY() const
{
    return int(m_pOwner->m_y) + m_offsetY;
}

void CInstConnector::DrawGlyphShadow(Gdiplus::Graphics* g, int scale, int x, int y)
{
    if (const CConnectorNameSymbol* pin = GetPin())
        pin->DrawGlyphShadow(g, scale, x + m_offsetX, y + m_offsetY);
    else
        OnDrawWithoutPin();
}

void CInstConnector::DrawGlyph(Gdiplus::Graphics* g, float scale, float x, float y)
{
    // The offset is added before truncating: x -0.5 with offset 3 gives 2, where truncating x
    // first would give 3.
    if (const CConnectorNameSymbol* pin = GetPin())
        pin->DrawGlyph(g, TruncToInt(scale), TruncToInt(x + float(m_offsetX)), TruncToInt(y + float(m_offsetY)));
    else
        OnDrawWithoutPin();
}

double CInstConnector::GetLinkOffsetX() const
{
    const CConnectorNameSymbol* pin = GetPin();
    return (pin && pin->m_pKind) ? pin->m_pKind->m_linkOffsetX : 0.0;
}

double CInstConnector::GetLinkOffsetY() const
{
    const CConnectorNameSymbol* pin = GetPin();
    return (pin && pin->m_pKind) ? pin->m_pKind->m_linkOffsetY : 0.0;
}
