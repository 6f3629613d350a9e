// CInstCustomView: a view component, the head of a draw chain. As the VSTView type it is
// the plug-in's front panel, which the level reader registers with the synth; as the
// CustomView type it heads a panel that another window may show. It tells its type by its
// type record's key (or id).
#pragma once
#include "engine/Inst.h"

class CInstCustomView : public CInst {
public:
    CInstCustomView(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // Clears the synth's panel view when it names this component.
    ~CInstCustomView() override;
    const char* GetClassName() const override { return "CInstCustomView"; }

    // Generic header, then one byte: non-zero sets the flag.
    void LoadBin(CArchive& ar) override;
    // The view writes no record at all.
    void SaveBin(CArchive& ar) override;

    // The editor's size for a panel view: GridS (input 1; below 1 gives 10) times the width
    // or height of the area at input 0, truncated. An unlinked area counts as 0 x 0.
    int GetViewWidth();
    int GetViewHeight();

    // ---- The head of the chain ----
    // A view's drawing pass and mouse events go to every link of output 0, each after a
    // reset of the world transform.
    void DrawViewChain(CViewBase* view, Gdiplus::Graphics* g, int x, int y, int width, int height, int zoom);
    bool SendViewMouseEvent(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                            int zoom);
    // A chain element asks for part of the panel: the editor window redraws it when this
    // is the synth's panel view.
    void RedrawAreaLeft(Gdiplus::Region* region, int index) override;
    // New values at Area, GridS or Edit wait for the next paint.
    void TriggerId(CInst* sender, UINT stamp, int index) override {}

    static constexpr WORD kCustomViewTypeId = 201;
    static constexpr WORD kVstViewTypeId = 275;

    WORD m_typeId = kCustomViewTypeId;
    BYTE m_bFlag = 0; // kept from the record; nothing acts on it
};
