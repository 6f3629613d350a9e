// CInstConnector: what an input and an output connector share: the owner, the offset from
// the owner's position, the name, the index among the owner's connectors and the list of
// links in attach order (not owned: the level owns them), and the glyph and link offsets
// of the pin's connector kind.
#pragma once
#include <atomic>
#include "engine/Inst.h"

class CConnectorNameSymbol;

// The count of link changes of the component's synth, raised whenever a link joins or
// leaves a connector of one of its components; for components made without a synth, one
// count that they share. A compiled stream group compares it with its value at the group's
// last layout, to tell whether its links may have changed since: an edit in one instance
// leaves the groups of the others alone.
std::atomic<DWORD>& LinkChangeCount(const CInst* inst);

class CInstConnector : public CObject {
public:
    const char* GetClassName() const override { return "CInstConnector"; }

    // Appends the link; answers the position it got.
    int AddLink(CLink* link);
    // Raises the owner's link-change count.
    void NoteLinkChange() const { ++LinkChangeCount(m_pOwner); }
    int GetLinkCount() const { return m_links.GetSize(); }
    CLink* GetLink(int i) const { return m_links.GetAt(i); }

    // Grid position: the owner's position plus the offset, computed on every use.
    int GetX() const;
    int GetY() const;

    // The glyph of the pin's connector kind (or its shadows) at the grid point (x, y) moved
    // by the offset; the float form truncates scale and point. Nothing without a pin.
    void DrawGlyphShadow(Gdiplus::Graphics* g, int scale, int x, int y);
    void DrawGlyph(Gdiplus::Graphics* g, float scale, float x, float y);
    // Where links meet the pin's kind; 0 without a pin or a registered kind.
    double GetLinkOffsetX() const;
    double GetLinkOffsetY() const;

    CString m_name;
    int m_offsetX;
    int m_offsetY;
    CLinkArray m_links;
    BYTE m_index = 0;
    CInst* m_pOwner;

protected:
    CInstConnector(CInst* owner, int offsetX, int offsetY, const CString& name);

    // The pin record the connector was made from, or null.
    virtual const CConnectorNameSymbol* GetPin() const = 0;
    // Called when a glyph is asked for without a pin; nothing is drawn.
    virtual void OnDrawWithoutPin() {}
};
