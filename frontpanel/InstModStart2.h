// CInstModStart2: the start of a module's front-panel drawing chain. The module paints
// its panel and sends its mouse events through it and sizes its box from its area; an
// element of the chain that asks for a redraw gets that part of the module's box drawn
// again in the schematic view.
#pragma once
#include "engine/Inst.h"

class CInstModStart2 : public CInst {
public:
    CInstModStart2(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstModStart2"; }

    // The area of input 0 under a fresh pass stamp; a width or height below 0.1 becomes 4.0.
    void GetArea(float* x, float* y, float* w, float* h) override;
    bool SendMouseEvent(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                        int zoom) override;
    void DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int index) override;
    // Redraws the part of the module's box under the region (grid units of the panel) on
    // the editor window, when the window shows the level that holds the module. Off the
    // window's thread that part of the window is invalidated for its next paint instead.
    void RedrawAreaLeft(Gdiplus::Region* region, int index) override;
    // Output 1: the module's caption.
    CString GetString(int index) override;
    // Output 2: the module.
    void* GetObjectLeft(DWORD word, int index) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static const WORD kTypeId = 220;

    CInstModule* m_module; // the module it was made in; not owned
};
