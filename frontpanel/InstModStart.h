// CInstModStart: a module's entry point for its own panel. The module sends its
// front-panel hit tests and its view requests down this component's output.
#pragma once
#include "engine/Inst.h"

class CInstModStart : public CInst {
public:
    CInstModStart(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstModStart"; }

    // x, y: where the module's panel lies, in grid units; the path collects hit areas.
    void SendHitTest(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path);
    void SendHitTest2(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path);

    CString GetString(int index) override { return m_text; }
    void ModViewHook(DWORD w1, DWORD w2, DWORD w3, DWORD w4) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static const WORD kTypeId = 4;

    CString m_text;
    CInstModule* m_pModule; // the parent at construction; not owned
};
