// Test elements of front-panel draw chains. A recording element writes every drawing
// pass and mouse event that reaches it into a journal that a whole chain shares (with the
// world transform's offset and the thread it ran on), fills its area with its colour when
// it has one, and asks for redraws on request. A shift element moves the world transform
// for everything below it, as a transform does. A region receiver sits above a chain and
// records the bounds of every region that reaches it, then moves its own copy.
#pragma once
#include <string>
#include <vector>
#include "frontpanel/InstDrawBase.h"
#include "platform/GdiPlus.h"

using ChainJournal = std::vector<std::string>;

class CRecordingElement : public CInstDrawBase {
public:
    using CInstDrawBase::CInstDrawBase;
    const char* GetClassName() const override { return "CRecordingElement"; }

    // "A draw 10,20 s8 t0,0": label, origin, scale, the world transform's offset.
    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;
    // "A mouse 0 (20;30) 2.5625,3.8125", then the base passes it on.
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;
    // An area (grid units) to grow the largest-area box with; without one the request stops.
    void GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int index) override;

    // Sends a region of (x, y, w, h) up the chain, as an element does on an input event.
    void AskRedraw(float x, float y, float w, float h) { SendRedrawArea(x, y, w, h); }
    void AskRedrawAll() { SendRedrawAll(); }

    ChainJournal* m_pJournal = nullptr;
    std::string m_label;
    Gdiplus::ARGB m_fill = 0;   // 0: draws nothing
    float m_area[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_hasArea = false;
    DWORD m_lastDrawThread = 0;
    int m_draws = 0;

protected:
    void Note(const std::string& line);
};

class CShiftElement : public CRecordingElement {
public:
    using CRecordingElement::CRecordingElement;
    const char* GetClassName() const override { return "CShiftElement"; }
    void RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height, int zoom,
                         int index) override;
    float m_dx = 0.0f;  // pixels
    float m_dy = 0.0f;
};

class CRegionReceiver : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CRegionReceiver"; }
    void RedrawAreaLeft(Gdiplus::Region* region, int index) override;
    void RedrawArea2Left(int index) override { ++m_wholeRedraws; }
    std::vector<Gdiplus::RectF> m_bounds;
    int m_wholeRedraws = 0;
};
